#include "runtime/values/Picture.h"
