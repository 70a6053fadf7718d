#include "runtime/values/Maths.h"
