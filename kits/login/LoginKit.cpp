#include "kits/login/LoginKit.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "kits/login/LoginTexts.h"
#include "kits/login/LoginWindows.h"
#include "kits/login/SecurityStore.h"
#include "runtime/values/Ini.h"
#include "runtime/values/Strings.h"
#include "runtime/window/Window.h"

namespace trev {

namespace {

constexpr std::size_t kRightsLength = 252;
constexpr const char* kTablesName = "TrevSec.db";

// The kit's process-wide state. Its calls come from program threads, which hold the
// program lock, so the state needs no lock of its own.
struct Kit {
  SecurityStore store;
  std::string app = "Trev";
  std::string tablePath;  // "" = the program path
  bool afrikaans = false;
  LONG oldAllowed = 0;
  std::map<LONG, long> logins;  // login number -> user id
  LONG nextLogin = 1;
};
Kit& kit() {
  static Kit k;
  return k;
}

bool ensureOpen() {
  Kit& k = kit();
  if (k.store.isOpen()) return true;
  return k.store.open(securityTablesFile());
}

std::optional<SecurityUser> userOf(LONG login) {
  auto it = kit().logins.find(login);
  if (it == kit().logins.end() || !ensureOpen()) return std::nullopt;
  return kit().store.user(it->second);
}

LONG newLogin(const SecurityUser& u) {
  LONG n = kit().nextLogin++;
  kit().logins[n] = u.id;
  return n;
}

}  // namespace

bool loginAfrikaans() { return kit().afrikaans; }

std::string securityTablesFile() {
  std::filesystem::path folder =
      kit().tablePath.empty() ? std::filesystem::current_path() : std::filesystem::path(kit().tablePath);
  return (folder / kTablesName).string();
}

void ds_InitFileCallback() {}  // the tables are the kit's own; nothing to hook into the program's files

void ds_SetAppName(std::string_view name) { kit().app = CLIP(name); }

void ds_SetPath(std::string_view dataPath, std::string_view tablePath, std::string_view location, int, int, int) {
  kit().tablePath = CLIP(tablePath);
}

void ds_CreSec() { ensureOpen(); }

void ds_SetDefaultFont(std::string_view, int, int, int, int, int) {
  // The kit's windows keep the desktop's dialog font: the named font is a design-time one.
}

void ds_CloseTables() {
  kit().store.close();
  kit().logins.clear();
}

void ds_SetLanguage(std::string_view file) { kit().afrikaans = UPPER(CLIP(file)) == "AFRIK.IRF"; }

LONG ds_LoginText(std::string_view title, std::string_view user, std::string_view password, int tries) {
  Kit& k = kit();
  // The program names the kit's language in "Secwin.Ini" beside the tables before it asks.
  const auto settings = std::filesystem::path(securityTablesFile()).parent_path() / "Secwin.Ini";
  std::string language = GETINI("SecWin", "LanguageFile", "", settings.string());
  if (!CLIP(language).empty()) ds_SetLanguage(language);
  if (!ensureOpen()) {
    message(loginText(LoginText::TablesMissing), loginText(LoginText::LoginCaption), icon::Hand);
    return 0;
  }
  std::string shown = CLIP(title);
  // Tables that cannot be read (locked, damaged) end the program: taking them for "no user
  // yet" would let anyone make a supervisor.
  const std::optional<int> users = k.store.userCount();
  if (!users) {
    message(loginText(LoginText::TablesUnreadable), loginText(LoginText::LoginCaption), icon::Hand);
    return 0;
  }
  if (*users == 0) {
    auto u = runAccountForm(k.store, AccountForm::First);
    if (!u) return 0;
    // The first user runs everything: a supervisor has every right.
    return newLogin(*u);
  }
  if (!CLIP(user).empty() && !password.empty())
    if (auto u = k.store.verify(CLIP(user), password)) return newLogin(*u);
  auto u = runLoginWindow(k.store, shown, tries);
  return u ? newLogin(*u) : 0;
}

std::string ds_UserAllowed(LONG login, std::string_view procedure, int, int, int) {
  std::string r(kRightsLength, '0');
  auto u = userOf(login);
  if (u) {
    if (u->supervisor) {
      r.assign(kRightsLength, '1');
    } else {
      std::string stored = kit().store.rights(u->id, kit().app, CLIP(procedure));
      for (std::size_t i = 0; i < stored.size() && i < kRightsLength; ++i) r[i] = stored[i] == '1' ? '1' : '0';
    }
  }
  kit().oldAllowed = r[0] == '1' ? 1 : 0;
  return r;
}

LONG ds_GetOldAllowed() { return kit().oldAllowed; }

void ds_SecwinMessage(std::string_view id) {
  std::string which = UPPER(CLIP(id));
  if (which == "ACCESSRESTRICTED") message(loginText(LoginText::AccessRestricted), kit().app, icon::Exclamation);
}

void ds_SetAccess(LONG login, std::string_view procedure, std::string_view rightNames) {
  auto u = userOf(login);
  if (!u || !u->supervisor) {
    message(loginText(LoginText::SupervisorsOnly), loginText(LoginText::EditorCaption), icon::Exclamation);
    return;
  }
  std::vector<std::string> names;
  std::string cur;
  for (char c : rightNames) {
    if (c == '|') {
      names.push_back(CLIP(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  names.push_back(CLIP(cur));
  while (!names.empty() && names.back().empty()) names.pop_back();
  for (auto& n : names)
    if (n.empty()) n = "?";
  runAccessEditor(kit().store, u->id, kit().app, CLIP(procedure), names);
}

void ds_Logout(LONG login) { kit().logins.erase(login); }

}  // namespace trev
