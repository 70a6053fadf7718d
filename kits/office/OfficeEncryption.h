#pragma once
// Password protection of OOXML files as the office suites do it: the package encrypted
// with AES-256 under a key derived from the password with SHA-512 (100000 spins), stored in
// an OLE compound file (EncryptionInfo and EncryptedPackage streams).
#include <string>

namespace trev {

// Encrypts the package bytes into a compound file at outPath; returns why it failed, or "".
std::string encryptOfficePackage(const std::string& package, const std::string& password, const std::string& outPath);
// The same for a package file.
std::string encryptOfficeFile(const std::string& packagePath, const std::string& password, const std::string& outPath);

// The forms the office formats hash and store: UTF-16LE text (from UTF-8) and base64.
std::string utf16le(const std::string& utf8);
std::string base64(const std::string& data);

}  // namespace trev
