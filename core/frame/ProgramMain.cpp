#include "core/frame/ProgramMain.h"

#include <pwd.h>
#include <unistd.h>

#include "core/frame/FontOverride.h"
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
  // The first thread's error-manager state before anything can report an error.
  ErrorManager::instance().SetThreadInstance();
  installErrorDisplay();
  // The text matcher before any window can ask it: case ignored, words not required whole.
  fuzzyMatcher().Init();
  fuzzyMatcher().SetOption(FuzzyMatcher::IgnoreCase, true);
  fuzzyMatcher().SetOption(FuzzyMatcher::WholeWords, false);
  // Window positions and the font override are read from here by every window.
  iniManager().Init(".\\Trev.INI");
  // The first thread's file and relation managers, before the frame or a tool on this thread opens a file.
  DictionaryInit();
  // The translator before any window opens: every window is translated as it opens.
  translator().InitTranslation("Program Path", "TRV", 1, 1, 1, 1);
  installTranslatorHooks();
  frameHooks().setLanguage = setLanguageFromOutside;
  SharedIniPath = JoinPath(CurrentDirectory(), "Marov.ini");
  TranslationMode = 1;
  // The language is kept per computer and user; both names make its key.
  ComputerName = hostName();
  NetworkUserName = loginName();
  // This computer's and user's language, else the general one.
  LanguageNumber = toShort(GETINI("Language", languageKey(), "0", SharedIniPath));
  if (LanguageNumber == 0) LanguageNumber = toShort(GETINI("Language", "No", "1", SharedIniPath));
  // The mode may override the language just read (collecting texts is done in language 1).
  takeTranslationMode();
  // Once per process, before any file opens: every data file registered with the upgrade
  // library, so that an old file is upgraded when a tool first opens it.
  RegisterForUpgrading();
  // Font-override defaults: the first window to open reads the user's choice once.
  startFontOverride();
  // The skin's settings lie beside the program file, not in the data directory.
  startProgramSkin(ProgramFile());
  // The login kit is set up last: the frame's first step after it is the login.
  ds_InitFileCallback();
  ds_SetAppName("Trev V1");
  ds_SetPath("", "", "EXEDIR", 0, 1, 1);
  SecwinAppName = "Trev V1";
  ds_CreSec();
  ds_SetDefaultFont("Ms Sans Serif", 8, 400);
  Main();
  // The frame has returned (closed, or the login cancelled or refused): shut down.
  ds_CloseTables();
  // Always under this computer's and user's key, wherever the number came from, so that the
  // next start here begins in the language in force now.
  if (TranslationMode != 0) PUTINI("Language", languageKey(), std::to_string(LanguageNumber), SharedIniPath);
  translator().KillTranslation();
  iniManager().Kill();
  fuzzyMatcher().Kill();
}
TREV_PROCEDURE(ProgramMain);

}  // namespace trev
