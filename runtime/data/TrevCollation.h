#pragma once
#include <string>
#include <string_view>

struct sqlite3;

namespace trev {

// The one text order of every key: letters compare without regard to case or accents
// (e, é, ê, ë and Ê are one letter), trailing blanks are ignored. Texts are UTF-8; a byte
// that is not valid UTF-8 counts as the Latin-1 character of that code.
class TrevCollation {
 public:
  static constexpr const char* name = "TREVNOCASE";
  static int compare(std::string_view a, std::string_view b);
  static std::string fold(std::string_view s);  // the folded text (lower case, accents removed)
  // Registers the collation on a connection; every connection of the data layer calls it.
  static int registerOn(sqlite3* db);
};

}  // namespace trev
