#include "runtime/values/Number.h"
