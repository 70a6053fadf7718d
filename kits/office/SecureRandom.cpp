/*
 * Draws bytes from OpenSSL's generator, turns 32 of them into a 64-digit hex password, and clears
 * secrets with OPENSSL_cleanse before emptying them.
 */
#include "kits/office/SecureRandom.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace trev {

std::string secureRandomBytes(size_t count) {
  std::string out(count, '\0');
  // A zero count returns an empty string without calling RAND_bytes; any result other than 1
  // throws.
  if (count && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("no random bytes");
  return out;
}

std::string randomPassword() {
  std::string bytes = secureRandomBytes(32);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  wipe(bytes);
  return out;
}

void wipe(std::string& secret) {
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

}  // namespace trev
