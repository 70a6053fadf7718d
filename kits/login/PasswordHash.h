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
  static bool verify(const std::string& hash, std::string_view password);
  // True when the hash was made with weaker settings than today's and should be renewed.
  static bool needsRehash(const std::string& hash);
};

// Overwrites a secret in memory so that it does not linger after use.
void wipeSecret(std::string& s);

}  // namespace trev
