#include "core/frame/LanguageSetup.h"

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

  const std::string secwin = JoinPath(ProgramPath, "Secwin.Ini");
  PUTINI("SecWin", "Path", "HERE", secwin);
  PUTINI("SecWin", "LanguageFile", afrikaans ? "Afrik.Irf" : "Eng.Irf", secwin);
  PUTINI("SecWin", "LanguagePath", "HERE", secwin);
}

}  // namespace trev
