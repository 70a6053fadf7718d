#include "core/frame/ProgramMain.h"

#include <pwd.h>
#include <unistd.h>

#include "core/frame/Main.h"
#include "core/frame/ProgramGlobals.h"
#include "core/lang/Translator.h"
#include "core/model/Dictionary.h"
#include "kits/login/LoginKit.h"
#include "kits/skin/SkinKit.h"
#include "runtime/browse/FuzzyMatcher.h"
#include "runtime/data/ErrorManager.h"
#include "runtime/data/FileUpgrade.h"
#include "runtime/values/Ini.h"
#include "runtime/values/Strings.h"
#include "runtime/window/IniManager.h"
#include "runtime/window/ProcedureRegistry.h"
#include "runtime/window/Thread.h"
#include "runtime/window/Window.h"
#include "runtime/window/WindowManager.h"

namespace trev {

namespace {

std::string hostName() {
  char buf[160] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

std::string loginName() {
  const passwd* pw = getpwuid(geteuid());
  if (!pw || !pw->pw_name) return {};
  return std::string(pw->pw_name).substr(0, 80);
}

std::string languageKey() { return "No_" + CLIP(ComputerName) + "_" + CLIP(NetworkUserName); }

SHORT toShort(const std::string& s) { return static_cast<SHORT>(std::atoi(s.c_str())); }

// The translation mode from the shared settings, with the language it implies.
void takeTranslationMode() {
  std::string m = UPPER(CLIP(GETINI("Language", "Mode", "1", SharedIniPath)));
  if (m == "SAVE" || m == "2") {
    TranslationMode = 2;
    LanguageNumber = 1;
  } else if (m == "TRANSLATE" || m == "1") {
    TranslationMode = 1;
    translator().SetLanguage(LanguageNumber);
  } else if (m == "ASK" || m == "3") {
    int item = popup("Save Text for translation|Translate Text");
    if (item == 2) {
      TranslationMode = 1;
      translator().SetLanguage(LanguageNumber);
    } else {
      // Saving texts; a dismissed popup keeps the language read.
      TranslationMode = 2;
      if (item == 1) LanguageNumber = 1;
    }
  } else {
    LanguageNumber = 1;
  }
  translator().SetTranslationMode(TranslationMode);
}

// The Language menu's effect, for a language set from outside the frame (the driver).
void setLanguageFromOutside(int n) {
  LanguageNumber = static_cast<SHORT>(n);
  translator().SetLanguage(LanguageNumber);
  PUTINI("Language", "No", std::to_string(LanguageNumber), SharedIniPath);
}

}  // namespace

void OnThreadStart() {
  if (THREAD() != 1) DictionaryInit();
}

void OnThreadEnd() { DictionaryKill(); }

void ProgramMain() {
  setThreadHooks(OnThreadStart, OnThreadEnd);
  // 1-2. this thread's file instances and error-manager state
  ErrorManager::instance().SetThreadInstance();
  installErrorDisplay();
  fuzzyMatcher().Init();
  fuzzyMatcher().SetOption(FuzzyMatcher::IgnoreCase, true);
  fuzzyMatcher().SetOption(FuzzyMatcher::WholeWords, false);
  // 3.
  iniManager().Init(".\\Trev.INI");
  // 4.
  DictionaryInit();
  // 5.
  translator().InitTranslation("Program Path", "TRV", 1, 1, 1, 1);
  installTranslatorHooks();
  frameHooks().setLanguage = setLanguageFromOutside;
  // 6.
  SharedIniPath = JoinPath(CurrentDirectory(), "Marov.ini");
  TranslationMode = 1;
  // 7.
  ComputerName = hostName();
  NetworkUserName = loginName();
  // 8-9. this computer's and user's language, else the general one
  LanguageNumber = toShort(GETINI("Language", languageKey(), "0", SharedIniPath));
  if (LanguageNumber == 0) LanguageNumber = toShort(GETINI("Language", "No", "1", SharedIniPath));
  // 10.
  takeTranslationMode();
  // 11-13. once per process: every data file registered with the upgrade library
  ds_PassHandleForUpgrading();
  static bool registered = false;
  if (!registered) {
    registered = true;
    ds_SetOption("BadFile", 0);
    ds_AddDriver("Tps", nullptr, 0, nullptr);
    ds_IgnoreDriver("AllFiles", 1);
    ds_SetOption("SPCreate", 1);
    RegisterDataFiles();
  }
  // 14.
  FontOverrideName.clear();
  FontOverrideSize = FontOverrideColor = FontOverrideStyle = FontOverrideCharset = -1;
  FontOverrideFlags = 3;
  FontOverrideSection = "AnyFont";
  // 15. the skin's settings lie beside the program file, not in the data directory
  SkinKit& skin = skinKit();
  const std::string folder = SkinKit::FolderOf(ProgramFile());
  skin.settingsFile = CLIP(folder) + "TrevS.Ini";
  skin.setting = 1000;
  skin.folder = folder + "skins";
  skin.Start();
  skin.LoadStyle("Basic" + std::to_string(skin.colourDepth()));
  installSkinHooks();
  // 16.
  ds_InitFileCallback();
  ds_SetAppName("Trev V1");
  ds_SetPath("", "", "EXEDIR", 0, 1, 1);
  SecwinAppName = "Trev V1";
  ds_CreSec();
  ds_SetDefaultFont("Ms Sans Serif", 8, 400);
  // 17.
  Main();
  // 18.
  ds_CloseTables();
  // 19. always under this computer's and user's key, wherever the number came from
  if (TranslationMode != 0) PUTINI("Language", languageKey(), std::to_string(LanguageNumber), SharedIniPath);
  // 20.
  translator().KillTranslation();
  iniManager().Kill();
  fuzzyMatcher().Kill();
}
TREV_PROCEDURE(ProgramMain);

}  // namespace trev
