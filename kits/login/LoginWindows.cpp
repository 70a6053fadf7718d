/*
 * Runs the kit's three modal windows: the login, the account form and the access-rights editor.
 * Each binds its entry fields to local strings, loops on accept(), and calls update() before it
 * reads what was typed. Passwords live in a Secrets object, whose destructor wipes them however
 * the window ends. The editor opens the account form for new users and password changes. After
 * each change it calls refill, which rereads the store, so the list always shows stored data.
 */
#include "kits/login/LoginWindows.h"

#include "kits/login/LoginTexts.h"
#include "kits/login/PasswordHash.h"
#include "runtime/window/Window.h"

namespace trev {

namespace {

using T = LoginText;

// Strips spaces only, at both ends. "  bob " gives "bob"; an empty or all-space string gives "".
std::string trimmed(const std::string& s) {
  std::size_t e = s.find_last_not_of(' ');
  std::size_t b = s.find_first_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Wipes the secrets of a window's variables however the window ends.
struct Secrets {
  std::string password, repeat;
  // Runs on return, break or exception alike, so no exit path leaves a password in memory.
  ~Secrets() {
    wipeSecret(password);
    wipeSecret(repeat);
  }
};

}  // namespace

// Counts wrong passwords against `tries`. With tries 3, the third failure shows TooManyTries and
// returns nullopt; a `tries` of 0 or less never ends the loop on failures.
std::optional<SecurityUser> runLoginWindow(SecurityStore& store, std::string_view title, int tries) {
  std::string user;
  Secrets s;
  WindowDef d(loginText(T::LoginCaption) + (title.empty() ? "" : " - " + std::string(title)));
  d.type = WindowType::Window;
  d.modal = true;
  d.icon = "picker.ico";
  d.prompt(loginText(T::UserName)).at(0, 0);
  d.entry("LOC:UserName", Var(user), "").maxLength(40).equate("?USERNAME").at(0, 1);
  d.prompt(loginText(T::Password)).at(1, 0);
  d.entry("LOC:Password", Var(s.password), "").maxLength(64).equate("?PASSWORD").password().at(1, 1);
  d.button(loginText(T::Ok)).equate("?OK").at(2, 0);
  d.button(loginText(T::Cancel)).equate("?CANCEL").at(2, 1);
  Window w(d, "Login");
  w.open();
  const int ok = w.number("?OK"), cancel = w.number("?CANCEL"), pw = w.number("?PASSWORD");
  int failed = 0;
  w.select(w.number("?USERNAME"));
  while (w.accept()) {
    if (w.accepted() == cancel) break;
    // Besides OK, only Enter pressed in the password field submits; every other accepted event is
    // ignored.
    bool go = w.accepted() == ok || (w.accepted() == pw && w.keycode() == key::Enter);
    if (!go) continue;
    // Copies the field contents into user and s.password; without it they would still hold the
    // values from before.
    w.update();
    auto u = store.verify(trimmed(user), s.password);
    if (u) return u;
    // Clears the wrong password from the variable, and display() then empties the field, before
    // the next attempt.
    wipeSecret(s.password);
    w.display(pw);
    if (++failed >= tries && tries > 0) {
      message(loginText(T::TooManyTries), d.caption, icon::Hand);
      break;
    }
    message(loginText(T::WrongLogin), d.caption, icon::Exclamation);
    w.select(pw);
  }
  return std::nullopt;
}

// For Password, `existing` must be non-null, since it is dereferenced to find the account. For
// First and New it may be null.
std::optional<SecurityUser> runAccountForm(SecurityStore& store, AccountForm kind, const SecurityUser* existing,
                                           std::string_view app, std::string_view procedure) {
  std::string user = existing ? existing->name : "";
  Secrets s;
  // First is always a supervisor. New starts from existing's flag (0 without one) and the check
  // box can change it. Password never creates a user, so the value goes unused there.
  LONG supervisor = kind == AccountForm::First ? 1 : existing && existing->supervisor;
  const T caption = kind == AccountForm::First ? T::FirstCaption
                    : kind == AccountForm::New ? T::NewCaption
                                               : T::PasswordCaption;
  WindowDef d(loginText(caption));
  d.type = WindowType::Window;
  d.modal = true;
  d.icon = "picker.ico";
  int row = 0;
  if (kind == AccountForm::First) {
    // The intro's two lines as two labels: a prompt shows one line.
    std::string intro = loginText(T::FirstIntro);
    auto bar = intro.find('|');
    d.prompt(intro.substr(0, bar)).at(row++, 0, 1, 2);
    d.prompt(intro.substr(bar + 1)).at(row++, 0, 1, 2);
  }
  d.prompt(loginText(T::UserName)).at(row, 0);
  d.entry("LOC:UserName", Var(user), "")
      .maxLength(40)
      .equate("?USERNAME")
      .readOnly(kind == AccountForm::Password)
      .at(row++, 1);
  d.prompt(loginText(T::Password)).at(row, 0);
  d.entry("LOC:Password", Var(s.password), "").maxLength(64).equate("?PASSWORD").password().at(row++, 1);
  d.prompt(loginText(T::Repeat)).at(row, 0);
  d.entry("LOC:Repeat", Var(s.repeat), "").maxLength(64).equate("?REPEAT").password().at(row++, 1);
  if (kind == AccountForm::New)
    d.check(loginText(T::Supervisor), "LOC:Supervisor", Var(supervisor)).equate("?SUPERVISOR").at(row++, 1);
  d.button(loginText(T::Ok)).equate("?OK").defaultButton().at(row, 0);  // Enter in a field presses OK
  d.button(loginText(T::Cancel)).equate("?CANCEL").at(row, 1);
  Window w(d, "Account");
  w.open();
  const int ok = w.number("?OK"), cancel = w.number("?CANCEL");
  const int name = w.number("?USERNAME"), pw = w.number("?PASSWORD");
  w.select(kind == AccountForm::Password ? pw : name);
  while (w.accept()) {
    if (w.accepted() == cancel) break;
    // Only OK runs the checks. They go in order: name, nonblank password, matching repeat, then
    // the store. The first failure refocuses its field and keeps the window open.
    if (w.accepted() != ok) continue;
    w.update();
    auto refuse = [&](T text, int control) {
      message(loginText(text), d.caption, icon::Exclamation);
      w.select(control);
    };
    std::string n = trimmed(user);
    if (n.empty()) {
      refuse(T::NeedName, name);
      continue;
    }
    if (s.password.empty() || trimmed(s.password).empty()) {
      refuse(T::NeedPassword, pw);
      continue;
    }
    // On a mismatch both entries are wiped and redisplayed empty, so both must be typed again.
    if (s.password != s.repeat) {
      wipeSecret(s.password);
      wipeSecret(s.repeat);
      w.display();
      refuse(T::PasswordsDiffer, pw);
      continue;
    }
    if (kind == AccountForm::Password) {
      if (!store.setPassword(existing->id, s.password)) {
        refuse(T::CouldNotSave, pw);
        continue;
      }
      // Rereads the account from the store rather than returning `existing`.
      return store.user(existing->id);
    }
    // Refuses a name that already exists before anything is written.
    if (store.userNamed(n)) {
      refuse(T::NameTaken, name);
      continue;
    }
    auto u = store.addUser(n, s.password, supervisor != 0);
    if (!u) {
      refuse(T::CouldNotSave, name);
      continue;
    }
    // A new user may run what the supervisor was editing; the editor can take it away.
    if (!app.empty() && !procedure.empty()) store.setRights(u->id, app, procedure, "1");
    return u;
  }
  return std::nullopt;
}

// `supervisor` is the id of the user running the editor. It blocks deleting that account and
// clearing its own supervisor flag.
void runAccessEditor(SecurityStore& store, long supervisor, std::string_view app, std::string_view procedure,
                     const std::vector<std::string>& rightNames) {
  WindowDef d(loginText(T::EditorCaption) + " - " + std::string(procedure));
  d.type = WindowType::Window;
  d.modal = true;
  d.resizable = true;
  d.icon = "picker.ico";
  auto column = [](std::string header, int width, char align) {
    ColumnDef c;
    c.header = std::move(header);
    c.width = width;
    c.align = c.headerAlign = align;
    return c;
  };
  std::string supHeader = loginText(T::Supervisor);
  if (auto amp = supHeader.find('&'); amp != std::string::npos) supHeader.erase(amp, 1);
  // The list has a user column, a supervisor column and one column per entry of rightNames.
  auto list = d.list("?USERS").at(0, 0, 1, 4);
  list.column(column(loginText(T::UserColumn), 90, 'L'));
  list.column(column(supHeader, 50, 'C'));
  for (const auto& r : rightNames) list.column(column(r, 50, 'C'));
  // Check boxes show bound variables: display() carries them to the desktop.
  LONG supFlag = 0;
  // Sized once, before the check boxes are bound to its elements.
  std::vector<LONG> rightFlags(rightNames.size(), 0);
  d.check(loginText(T::Supervisor), "LOC:Supervisor", Var(supFlag)).equate("?SUPERVISOR").at(1, 0);
  for (std::size_t k = 0; k < rightNames.size(); ++k)
    d.check(rightNames[k], "LOC:Right", Var(rightFlags[k]))
        .equate("?RIGHT" + std::to_string(k + 1))
        .at(1, static_cast<int>(k) + 1);
  const int buttonRow = 2;
  d.button(loginText(T::NewUser)).equate("?NEWUSER").at(buttonRow, 0);
  d.button(loginText(T::ChangePassword)).equate("?CHANGEPASSWORD").at(buttonRow, 1);
  d.button(loginText(T::Delete)).equate("?DELETE").at(buttonRow, 2);
  d.button(loginText(T::Close)).equate("?CLOSE").at(buttonRow, 3);
  Window w(d, "AccessEditor");
  w.open();
  const int users = w.number("?USERS"), sup = w.number("?SUPERVISOR"), close = w.number("?CLOSE");
  const int add = w.number("?NEWUSER"), pass = w.number("?CHANGEPASSWORD"), del = w.number("?DELETE");
  std::vector<SecurityUser> shown;

  // Pads or cuts the stored rights to one character per right name. Stored "1" with three names
  // gives "100".
  auto rightsOf = [&](const SecurityUser& u) {
    std::string r = store.rights(u.id, app, procedure);
    r.resize(rightNames.size(), '0');
    return r;
  };
  // choice() is 1-based. A row of 0 or past the end means no user: every box is cleared, and
  // Password, Delete and the supervisor box are disabled.
  auto showChecks = [&] {
    int row = w.choice(users);
    bool any = row >= 1 && row <= static_cast<int>(shown.size());
    const SecurityUser* u = any ? &shown[row - 1] : nullptr;
    supFlag = u && u->supervisor ? 1 : 0;
    std::string r = u ? rightsOf(*u) : std::string(rightNames.size(), '0');
    for (std::size_t k = 0; k < rightNames.size(); ++k) {
      int c = w.number("?RIGHT" + std::to_string(k + 1));
      rightFlags[k] = u && (u->supervisor || r[k] == '1') ? 1 : 0;
      // A supervisor has every right; the boxes only show it.
      if (u && u->supervisor)
        w.disable(c);
      else
        w.enable(c);
    }
    if (any)
      w.enable(pass, del);
    else
      w.disable(pass, del);
    if (any)
      w.enable(sup);
    else
      w.disable(sup);
    w.display();
  };
  // Reloads users from the store and selects the row whose id is `keep`. If no row has that id,
  // the first row is selected; an empty store selects none.
  auto refill = [&](long keep) {
    shown = store.users();
    std::vector<std::vector<std::string>> rows;
    int pick = shown.empty() ? 0 : 1;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const auto& u = shown[i];
      std::vector<std::string> row{u.name, u.supervisor ? "X" : ""};
      std::string r = rightsOf(u);
      for (std::size_t k = 0; k < rightNames.size(); ++k) row.push_back(u.supervisor || r[k] == '1' ? "X" : "");
      rows.push_back(row);
      if (u.id == keep) pick = static_cast<int>(i) + 1;
    }
    w.setRows(users, rows);
    if (pick) w.select(users, pick);
    showChecks();
  };
  auto current = [&]() -> const SecurityUser* {
    int row = w.choice(users);
    return row >= 1 && row <= static_cast<int>(shown.size()) ? &shown[row - 1] : nullptr;
  };

  // Opens with the calling supervisor's own row selected.
  refill(supervisor);
  while (w.accept()) {
    // A new selection in the list only refreshes the check boxes to that user.
    if (w.event() == ev::NewSelection && w.field() == users) {
      showChecks();
      continue;
    }
    int c = w.accepted();
    if (!c) continue;
    if (c == close) break;
    const SecurityUser* u = current();
    if (c == add) {
      auto made = runAccountForm(store, AccountForm::New, nullptr, app, procedure);
      // Selects the user just made or, when cancelled, the previously selected user.
      refill(made ? made->id : (u ? u->id : 0));
    } else if (c == pass && u) {
      // The list is not refilled afterwards, because a password is not shown in it.
      SecurityUser copy = *u;
      runAccountForm(store, AccountForm::Password, &copy);
    } else if (c == del && u) {
      if (u->id == supervisor) {
        message(loginText(T::NotYourself), d.caption, icon::Exclamation);
      } else if (message(loginText(T::ConfirmDelete) + "|" + u->name, d.caption, icon::Question,
                         button::Yes | button::No, button::No) == button::Yes) {
        // A refusal from removeUser is reported as the last-supervisor rule.
        if (!store.removeUser(u->id)) message(loginText(T::LastSupervisor), d.caption, icon::Exclamation);
      }
      // The deleted user's row is gone, so the first row is selected.
      refill(0);
    } else if (c == sup && u) {
      // The toggled box's new state has reached supFlag through its binding.
      bool on = supFlag != 0;
      if (!on && u->id == supervisor)
        message(loginText(T::NotYourself), d.caption, icon::Exclamation);
      else if (!store.setSupervisor(u->id, on))
        message(loginText(T::LastSupervisor), d.caption, icon::Exclamation);
      // Refilling also puts the box back when the change was refused.
      refill(u->id);
    } else if (u) {
      // Finds which right's box was toggled and changes only that position; the others keep their
      // stored values. With stored "010" and the first box turned on, "110" is saved.
      for (std::size_t k = 0; k < rightNames.size(); ++k) {
        if (c != w.number("?RIGHT" + std::to_string(k + 1))) continue;
        std::string r = rightsOf(*u);
        r[k] = rightFlags[k] ? '1' : '0';
        if (!store.setRights(u->id, app, procedure, r))
          message(loginText(T::CouldNotSave), d.caption, icon::Exclamation);
        refill(u->id);
      }
    }
  }
}

}  // namespace trev
