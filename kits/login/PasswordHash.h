#pragma once
#include <string>
#include <string_view>

namespace trev {

// Argon2id password hashes (libsodium's self-describing string form). The clear password
// never leaves the caller's buffer; callers wipe theirs with wipeSecret.
class PasswordHash {
 public:
  // Empty when hashing failed (out of memory).
  static std::string make(std::string_view password);
  // A hash of a random password that is forgotten at once: nothing ever matches it.
  static std::string makeDecoy();
  // False, without checking, for a hash that asks for more memory or passes than make() gives
  // or for more than one lane: what a check of it would cost is the hash's own choice.
  static bool verify(const std::string& hash, std::string_view password);
  // True when the hash was made with weaker settings than today's and should be renewed.
  static bool needsRehash(const std::string& hash);

  // Told of every hash made and every hash checked against, so that tests can see which hash
  // a login was checked against without timing it. Null (the default) tells no one.
  enum class Use { Made, Checked };
  using Observer = void (*)(Use use, const std::string& hash);
  static void setObserver(Observer observer);
  // Steady-clock nanoseconds spent making and checking hashes in this process so far: what a
  // benchmark takes off the time a login took.
  static long long timeSpentNs();
};

// Overwrites a secret in memory so that it does not linger after use.
void wipeSecret(std::string& s);

}  // namespace trev
