#pragma once
// Process-wide variables of the main program, shared by every thread. Program threads hold
// the program lock whenever they run, so they need no lock of their own. Paths are kept
// whole (a fixed-length field would cut a long Linux path and name another file).
#include <string>

#include "runtime/values/Integers.h"

namespace trev {

extern std::string SharedIniPath;    // the current directory & "/Marov.ini"
extern std::string ComputerName;     // the computer's host name
extern std::string NetworkUserName;  // the login name of the user, at most 80 characters; blank when unknown
extern SHORT LanguageNumber;         // 1 English, 2 Afrikaans, ...
extern BYTE TranslationMode;         // 1 translate, 2 collect texts
extern std::string ProgramPath;      // the current directory: data files, "Marov.Ini", "Secwin.Ini"
extern std::string SecwinAppName;    // the program's name for the login kit
extern LONG SecwinLogin;             // the login kit's login number; 0 = nobody logged in

// Font-override values: the first window to open reads them from "Trev.INI".
extern std::string FontOverrideName;
extern LONG FontOverrideSize, FontOverrideColor, FontOverrideStyle, FontOverrideCharset;
extern LONG FontOverrideDisable;
extern std::string FontOverrideSection;
extern LONG FontOverrideFlags;

// The folder of the program file itself (with a trailing "/"), where the language file,
// "TrevS.Ini", the help and the companion programs lie.
std::string ProgramFolder();
// The program file's full path.
std::string ProgramFile();
// The current directory, whole.
std::string CurrentDirectory();
// "folder" & "/" & "name", without doubling the separator.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace trev
