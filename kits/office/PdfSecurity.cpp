/*
 * Opens a finished PDF with qpdf, sets its Info entries and writes it to the target path,
 * encrypted with AES-256 (R6) when a user password is given and unencrypted otherwise.
 */
#include "kits/office/PdfSecurity.h"

#include "kits/office/SecureRandom.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace trev {
namespace {

void setInfo(QPDF& pdf, const PdfInfo& info) {
  QPDFObjectHandle trailer = pdf.getTrailer();
  QPDFObjectHandle dict = trailer.getKey("/Info");
  // When the trailer has no Info dictionary, one is created as an indirect object and attached to
  // the trailer.
  if (!dict.isDictionary()) {
    dict = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    trailer.replaceKey("/Info", dict);
  }
  auto put = [&](const char* key, const std::string& value) {
    // An empty value removes the key, so an earlier entry does not survive.
    if (value.empty())
      dict.removeKey(key);
    else
      dict.replaceKey(key, QPDFObjectHandle::newUnicodeString(value));
  };
  put("/Title", info.title);
  put("/Creator", info.creator);
  put("/Producer", info.producer);
  put("/Subject", info.subject);
}

}  // namespace

std::string finishPdf(const std::string& plainPath, const PdfInfo& info, const std::string& userPassword,
                      long permissions, const std::string& path) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(plainPath.c_str());
    setInfo(pdf, info);
    QPDFWriter writer(pdf, path.c_str());
    std::string owner;
    if (!userPassword.empty()) {
      // The owner password is never the user's: nobody knows it, so the permissions hold.
      owner = randomPassword();
      // Each bit grants a pair of qpdf permissions: copy allows accessibility and extraction,
      // modify allows assembly and other changes, annotate allows annotations and form filling,
      // and print allows only low-resolution printing. For example, permissions 20 (4+16) allow
      // printing and copying only.
      bool print = permissions & 4, modify = permissions & 8, copy = permissions & 16, annotate = permissions & 32;
      writer.setR6EncryptionParameters(userPassword.c_str(), owner.c_str(), copy, copy, modify, annotate, annotate,
                                       modify, print ? qpdf_r3p_low : qpdf_r3p_none, true);
    }
    writer.write();
    wipe(owner);
  } catch (const std::exception& e) {
    return std::string("Cannot write the PDF: ") + e.what();
  }
  return {};
}

}  // namespace trev
