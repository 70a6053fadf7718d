#pragma once
// The Afrikaans text source of one procedure (data/lang/<Procedure>.af), UTF-8, one line each:
//
//   #caption<TAB>window caption
//   ?EQUATE<TAB>text[<TAB>status-bar message[<TAB>tool tip]]     (an empty column keeps English)
//   #text:NAME<TAB>text                                           a single text of the procedure
//
// Other lines starting with "#" and blank lines are comments. The language file's builder and
// the tests read it through this one reader.
#include <filesystem>
#include <string>
#include <vector>

namespace trev {

struct AfControlText {
  int line = 0;
  std::string equate;  // "?PERIODS:PROMPT", or "#caption" for the window's caption
  std::string text, message, tip;
};

struct AfSingleText {
  int line = 0;
  std::string name, text;
};

struct AfrikaansTexts {
  std::vector<AfControlText> controls;
  std::vector<AfSingleText> singles;
  // "File.af:LINE: what is wrong", one per line that cannot be taken; such a line is left out.
  std::vector<std::string> errors;

  // The line of an equate (any case; "#caption" for the caption), or null.
  const AfControlText* find(std::string_view equate) const;
};

// Reads the text source; a file that cannot be opened gives one error.
AfrikaansTexts readAfrikaansTexts(const std::filesystem::path& file);

}  // namespace trev
