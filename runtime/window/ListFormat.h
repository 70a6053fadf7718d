#pragma once
// A list's columns as the runtime's format text, so that code which walks controls (the
// translator) can read and replace headings between "~" pairs. One column:
//   <width><L|R|C|D>[(<indent>)][|][M][~<header>~[<L|R|C>[(<n>)]]][@<picture>@]
// e.g. "40L(2)|M~Name~C(0)@s20@". "|" = right border, "M" = resizable.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/window/WindowDef.h"

namespace trev {

std::string listFormatText(const std::vector<ColumnDef>& columns);
// Columns of a format text; what it cannot read ends the list there.
std::vector<ColumnDef> parseListFormat(std::string_view text);

}  // namespace trev
