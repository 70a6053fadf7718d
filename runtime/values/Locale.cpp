#include "runtime/values/Locale.h"
