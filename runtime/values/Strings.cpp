#include "runtime/values/Strings.h"
