#include "runtime/values/Decimal.h"
