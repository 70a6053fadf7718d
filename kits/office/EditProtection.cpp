/*
 * Turns an edit password into the attributes of an Office write-protection element: a fresh random
 * salt and a SHA-512 hash of the salt and the UTF-16LE password, hashed again spinCount times,
 * both base64-encoded.
 */
#include "kits/office/EditProtection.h"

#include "kits/office/OfficeEncryption.h"
#include "kits/office/SecureRandom.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace trev {
namespace {

constexpr uint32_t kSpinCount = 100000;
constexpr size_t kSaltBytes = 16, kHashBytes = 64;

}  // namespace

std::string editPasswordHash(const std::string& password, const std::string& salt, uint32_t spinCount) {
  std::string wide = utf16le(password);
  std::string input = salt + wide;
  wipe(wide);
  // Each round hashes the previous 64-byte hash followed by its own 4-byte round number.
  unsigned char buf[kHashBytes + 4];  // the hash, then the round number
  unsigned int len = 0;
  bool ok = EVP_Digest(input.data(), input.size(), buf, &len, EVP_sha512(), nullptr) && len == kHashBytes;
  wipe(input);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ok = ok && ctx;
  for (uint32_t i = 0; ok && i < spinCount; ++i) {
    // The round number is little-endian: round 258 appends 02 01 00 00.
    for (int k = 0; k < 4; ++k) buf[kHashBytes + static_cast<size_t>(k)] = (i >> (8 * k)) & 0xff;
    ok = EVP_DigestInit_ex(ctx, EVP_sha512(), nullptr) && EVP_DigestUpdate(ctx, buf, sizeof buf) &&
         EVP_DigestFinal_ex(ctx, buf, &len);
  }
  EVP_MD_CTX_free(ctx);
  std::string out(reinterpret_cast<char*>(buf), kHashBytes);
  OPENSSL_cleanse(buf, sizeof buf);
  // buf is wiped before the throw, so a failed digest leaves no partial hash behind.
  if (!ok) throw std::runtime_error("SHA-512 failed");
  return out;
}

// prefix goes before each attribute name; DOCX settings pass "w:".
std::string editProtectionAttributes(const std::string& password, const std::string& prefix) {
  std::string salt = secureRandomBytes(kSaltBytes);
  std::string hash = editPasswordHash(password, salt, kSpinCount);
  return " " + prefix + "algorithmName=\"SHA-512\" " + prefix + "hashValue=\"" + base64(hash) + "\" " + prefix +
         "saltValue=\"" + base64(salt) + "\" " + prefix + "spinCount=\"" + std::to_string(kSpinCount) + "\"";
}

}  // namespace trev
