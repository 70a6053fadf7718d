#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace trev {

struct SecurityUser {
  long id = 0;
  std::string name;
  bool supervisor = false;
};

// The login kit's tables: users with Argon2id password hashes and rights per user, program
// and procedure. One SQLite file, readable by its owner only (mode 0600); passwords are
// never stored, only their hashes.
class SecurityStore {
 public:
  SecurityStore() = default;
  ~SecurityStore();
  SecurityStore(const SecurityStore&) = delete;
  SecurityStore& operator=(const SecurityStore&) = delete;

  // Opens (creating when missing) the tables in `file`. False when that fails.
  bool open(const std::string& file);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& file() const { return file_; }

  // nullopt when the tables cannot be read (locked, damaged): never taken for "no users",
  // which would offer the first-account form.
  std::optional<int> userCount();
  int supervisorCount();
  std::vector<SecurityUser> users();  // by name
  std::optional<SecurityUser> user(long id);
  std::optional<SecurityUser> userNamed(std::string_view name);  // without regard to case

  // A new user; nullopt when the name is blank, taken, or the password is empty.
  std::optional<SecurityUser> addUser(std::string_view name, std::string_view password, bool supervisor);
  bool setPassword(long id, std::string_view password);
  // Refused (false) when it would leave no supervisor.
  bool setSupervisor(long id, bool on);
  bool removeUser(long id);
  // The user when name and password match; nullopt otherwise (no hint which was wrong).
  // The password counts exactly as typed. A hash stored before that was made from the text
  // without its leading and trailing blanks: such a hash is tried once against the trimmed
  // text and, when that matches, made again from the text as typed.
  std::optional<SecurityUser> verify(std::string_view name, std::string_view password);
  // The hash an unknown name is checked against.
  const std::string& decoyHash() const { return decoyHash_; }

  // Rights text ("1" at position k: right k granted), "" when none stored.
  std::string rights(long user, std::string_view app, std::string_view procedure);
  bool setRights(long user, std::string_view app, std::string_view procedure, std::string_view rights);

 private:
  bool exec(const char* sql);
  bool upgrade();
  bool storeHash(long id, std::string_view password);
  void loadDecoy();
  sqlite3* db_ = nullptr;
  std::string file_;
  // Checked against for an unknown name, so that it costs what a wrong password costs. Made
  // once with the store's own limits and kept in the tables, so that opening the store (the
  // start of every program before its login window) never spends a hash on it.
  std::string decoyHash_;
};

}  // namespace trev
