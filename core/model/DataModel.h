#pragma once
// The whole data model: every file of ModelFiles.def, their per-thread instances and managers.
#include "core/model/DataModelThread.h"
#include "core/model/Dictionary.h"
#include "core/model/ReferenceTableNames.h"
