// Makes a copy of the shipped language file that offers COUNT languages: those numbered
// above COUNT are dropped, missing ones up to COUNT are added (without texts of their own).
// The frame's Language menu is then checked against a known list.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/lang/LanguageTables.h"
#include "runtime/data/KeyedFile.h"

namespace fs = std::filesystem;
using namespace trev;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: trev-frame-languages SHIPPED.tps OUTPUT.tps COUNT\n";
    return 2;
  }
  const int count = std::stoi(argv[3]);
  const char* const names[] = {"English", "Afrikaans", "isiZulu", "isiXhosa",  "Sesotho",    "Setswana",
                               "Sepedi",  "Xitsonga",  "siSwati", "Tshivenda", "isiNdebele", "Swahili"};
  if (count < 1 || count > static_cast<int>(std::size(names))) return 2;
  std::error_code ec;
  fs::copy_file(argv[1], argv[2], fs::copy_options::overwrite_existing, ec);
  if (ec) {
    std::cerr << "trev-frame-languages: " << ec.message() << "\n";
    return 1;
  }
  const std::string fileName = fs::absolute(argv[2]).string();
  LanguageDecls d(&fileName);
  TypedFile<Pro100Record> languages(d.pro100);
  if (languages.open() != 0) {
    std::cerr << "trev-frame-languages: " << languages.errorText() << "\n";
    return 1;
  }
  std::vector<SHORT> beyond;
  int found = 0;
  languages.set(langkey::TaalNo);
  while (languages.next() == 0) {
    if (languages.rec.TAALNO > count)
      beyond.push_back(languages.rec.TAALNO);
    else
      ++found;
  }
  for (SHORT n : beyond) {
    languages.rec = {};
    languages.rec.TAALNO = n;
    if (languages.get(langkey::TaalNo) != 0 || languages.del() != 0) {
      std::cerr << "trev-frame-languages: " << languages.errorText() << "\n";
      return 1;
    }
  }
  for (int n = 1; n <= count; ++n) {
    languages.rec = {};
    languages.rec.TAALNO = static_cast<SHORT>(n);
    if (languages.get(langkey::TaalNo) == 0) continue;  // one of the shipped ones
    languages.rec = {};
    languages.rec.TAALNO = static_cast<SHORT>(n);
    languages.rec.TAALBESKRYF = names[n - 1];
    if (languages.add() != 0) {
      std::cerr << "trev-frame-languages: " << languages.errorText() << "\n";
      return 1;
    }
    ++found;
  }
  languages.close();
  return found == count ? 0 : 1;
}
