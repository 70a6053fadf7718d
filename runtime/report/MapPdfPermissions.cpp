/*
 * Doubles each of the previewer's bits 2, 4, 8, 16 for the one engine name known, compared
 * lower-case without trailing blanks.
 */
#include "runtime/report/MapPdfPermissions.h"

#include <algorithm>
#include <cctype>

namespace trev {

long MapPdfPermissions(const std::string& engine, long permissions) {
  std::string name = engine.substr(0, engine.find_last_not_of(' ') + 1);  // a padded field
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (name != "korimba") return 0;
  long bits = 0;
  for (long b : {2L, 4L, 8L, 16L})
    if (permissions & b) bits |= b << 1;
  return bits;
}

}  // namespace trev
