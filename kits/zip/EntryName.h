#pragma once

#include <string>

namespace trev::zip {

// An entry name that stays inside the directory it is extracted into: relative, no
// ".." component, no drive prefix, not empty. Backslashes count as separators, since
// archives made elsewhere may use them.
bool isSafeEntryName(const std::string& name);

// The name with "." parts, doubled and trailing slashes left out: "./a//b/" and "a/b" name
// the same place, so an archive holding both holds one name twice.
std::string canonicalEntryName(const std::string& name);

}  // namespace trev::zip
