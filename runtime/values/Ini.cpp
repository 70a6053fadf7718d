#include "runtime/values/Ini.h"
