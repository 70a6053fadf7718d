#pragma once
// The login kit: who may use the program and what they may do in it. Users and their rights
// live in the kit's tables beside the program's data; the program asks for a login when its
// frame opens and reads the user's rights per procedure.
#include <string>
#include <string_view>

#include "runtime/values/Integers.h"

namespace trev {

class SecurityStore;

void ds_InitFileCallback();
void ds_SetAppName(std::string_view name);
// Where the tables are: `tablePath` when given, else the program path (the current
// directory) for the location "EXEDIR" and any other.
void ds_SetPath(std::string_view dataPath, std::string_view tablePath, std::string_view location, int a, int b, int c);
// Opens the tables, creating them when missing.
void ds_CreSec();
void ds_SetDefaultFont(std::string_view name, int size, int weight, int a = 0, int b = 0, int c = 0);
void ds_CloseTables();
// "Afrik.Irf" makes the kit speak Afrikaans; anything else English.
void ds_SetLanguage(std::string_view file);

// Asks for a login; `title` names the program in the window. Without any user yet, asks
// for the first account (a supervisor) instead. `tries` wrong passwords end the attempt.
// Returns the login number, 0 when the user cancelled or ran out of tries.
LONG ds_LoginText(std::string_view title, std::string_view user, std::string_view password, int tries);
// The user's rights in `procedure` as a 252-character text of "1" (granted) and "0".
std::string ds_UserAllowed(LONG login, std::string_view procedure, int a, int b, int c);
// 1 when the last rights read granted the first right, else 0.
LONG ds_GetOldAllowed();
// Shows one of the kit's messages ("AccessRestricted").
void ds_SecwinMessage(std::string_view id);
// The access-rights editor for `procedure`; `rightNames` names its rights, "|" between
// them. Supervisors only.
void ds_SetAccess(LONG login, std::string_view procedure, std::string_view rightNames);
void ds_Logout(LONG login);

// For the kit's windows and tests.
std::string securityTablesFile();
bool loginAfrikaans();

}  // namespace trev
