#pragma once
// The control types the shipped language file lists (its control-type table): the window
// layer's type codes and which of text, message and tip are translated for each.
#include <vector>

#include "core/lang/FieldList.h"

namespace trev {

std::vector<ControlType> standardControlTypes();

}  // namespace trev
