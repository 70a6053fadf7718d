#pragma once
#include <string>

namespace trev {

// Bytes from the system's cryptographic generator; throws std::runtime_error when it fails.
std::string secureRandomBytes(size_t count);

// A password nobody is told: 32 random bytes as 64 hex digits.
std::string randomPassword();

// Overwrites a secret before its memory is released.
void wipe(std::string& secret);

}  // namespace trev
