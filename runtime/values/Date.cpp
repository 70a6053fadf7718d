#include "runtime/values/Date.h"
