#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kits/login/SecurityStore.h"

namespace trev {

// The kit's windows, built on the window runtime so that they run on any desktop and in
// driver scripts. Each runs on the calling thread and returns when it closes.

// The login: user name and password. Returns the user, or nullopt when cancelled or after
// `tries` failures.
std::optional<SecurityUser> runLoginWindow(SecurityStore& store, std::string_view title, int tries);

enum class AccountForm { First, New, Password };
// First: the first account (always a supervisor); New: another user; Password: a new
// password for `user`. Returns the account made or changed, nullopt when cancelled.
std::optional<SecurityUser> runAccountForm(SecurityStore& store, AccountForm kind, const SecurityUser* user = nullptr,
                                           std::string_view app = {}, std::string_view procedure = {});

// The access-rights editor of one procedure for a supervisor.
void runAccessEditor(SecurityStore& store, long supervisor, std::string_view app, std::string_view procedure,
                     const std::vector<std::string>& rightNames);

}  // namespace trev
