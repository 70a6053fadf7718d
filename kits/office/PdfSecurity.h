#pragma once
// The last step of a PDF export: document information, and AES-256 encryption when the
// user gave a password.
#include <string>

namespace trev {

struct PdfInfo {
  std::string title;
  std::string creator;   // the application
  std::string producer;  // the program part that made it
  std::string subject;
};

// Writes the complete PDF in the file plainPath to path with info, reading it from the file as
// it goes; with a user password the file is encrypted (AES-256) under a random owner password,
// allowing only the user-access bits in permissions (4 print, 8 modify, 16 copy, 32 annotate).
// Returns why it failed, or "".
std::string finishPdf(const std::string& plainPath, const PdfInfo& info, const std::string& userPassword,
                      long permissions, const std::string& path);

}  // namespace trev
