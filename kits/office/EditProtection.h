#pragma once
// Passwords to modify: the file opens for reading, and editing it asks for the password.
// The file keeps only a salted SHA-512 hash of the password, spun 100000 times, in the form
// the office suites check (algorithmName, hashValue, saltValue, spinCount).
#include <cstdint>
#include <string>

namespace trev {

// SHA-512 of the salt and the UTF-16LE password, then spinCount rounds of SHA-512 over the
// previous hash followed by the round number (32-bit little-endian); the raw 64 bytes.
std::string editPasswordHash(const std::string& password, const std::string& salt, uint32_t spinCount);

// The four attributes for the password under a fresh salt, each name after the prefix
// ("w:" in WordprocessingML, "" in SpreadsheetML), separated and led by a space.
std::string editProtectionAttributes(const std::string& password, const std::string& prefix);

}  // namespace trev
