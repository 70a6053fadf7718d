#include "core/frame/LanguageSetup.h"

#include <utility>

#include "core/frame/HelpFile.h"
#include "core/frame/ProgramGlobals.h"
#include "core/model/ReferenceTableNames.h"
#include "runtime/values/Ini.h"

namespace trev {

std::string HelpFileFor(int language) { return ProgramFolder() + (language == 2 ? "Treva.html" : "Treve.html"); }

void LanguageSetup() {
  const bool afrikaans = LanguageNumber == 2;
  const std::string suffix = afrikaans ? "A" : "E";
  // Written on thread 1 under the program lock; other threads read them only under it too.
  TabBroFileName = JoinPath(ProgramPath, "Tabbro" + suffix);
  TabMarFileName = JoinPath(ProgramPath, "Tabmar" + suffix);
  TMasVolFileName = JoinPath(ProgramPath, "Tabmas" + suffix);
  TabPreFileName = JoinPath(ProgramPath, "Tabpre" + suffix);
  TabPubFileName = JoinPath(ProgramPath, "Tabpub" + suffix);
  TabTeeFileName = JoinPath(ProgramPath, "Tabtee" + suffix);
  TabTemFileName = JoinPath(ProgramPath, "Tabtem" + suffix);
  TabVolFileName = JoinPath(ProgramPath, "Tabvol" + suffix);
  TabWeaFileName = JoinPath(ProgramPath, "Tabwea" + suffix);

  HELP(HelpFileFor(LanguageNumber));

  // The login kit's settings: read once, and written (in one change) only when they differ,
  // as they do only after the language changed. Every start passes here before its login.
  const std::string secwin = JoinPath(ProgramPath, "Secwin.Ini");
  const std::pair<const char*, std::string> wanted[] = {
      {"Path", "HERE"}, {"LanguageFile", afrikaans ? "Afrik.Irf" : "Eng.Irf"}, {"LanguagePath", "HERE"}};
  const IniFile stored(resolveFileName(secwin));
  bool same = true;
  for (const auto& [key, value] : wanted)
    same = same && stored.has("SecWin", key) && stored.get("SecWin", key) == value;
  if (!same)
    changeIni(secwin, [&wanted](IniFile& ini) {
      for (const auto& [key, value] : wanted) ini.put("SecWin", key, value);
      return true;
    });
}

}  // namespace trev
