#include "runtime/values/Var.h"
