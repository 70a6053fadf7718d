#pragma once
#include <string>

namespace trev {

// Language-dependent names: the nine reference tables, the help file and the login kit's
// settings file "Secwin.Ini", all for the current LanguageNumber.
void LanguageSetup();

// The help file of a language: "Treva.html" for 2, "Treve.html" otherwise, beside the program.
std::string HelpFileFor(int language);

}  // namespace trev
