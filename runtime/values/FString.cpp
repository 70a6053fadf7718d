#include "runtime/values/FString.h"
