/*
 * Gives a finished PDF a document information dictionary by appending an incremental update rather
 * than rewriting the file. appendPdfInfo reads only the file's last 4096 bytes and finds the last
 * trailer. From it, numberAfter and referenceAfter pull the object count (/Size), the catalogue
 * reference (/Root) and the offset after startxref, and the file identifier is copied as it
 * stands. It then appends one new object, numbered /Size, holding the fields as textString hex
 * strings plus a creation date. A one-entry cross-reference section follows, then a trailer whose
 * /Prev points back at the previous table. Every return after the open goes through fail or
 * fclose, so the handle is closed on each path.
 */
#include "desktop/pages/PdfInfoUpdate.h"

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>

namespace trev {
namespace {

// The text as a PDF text string: UTF-16BE with its byte-order mark, in hex, so that any
// character and any bracket or backslash in it stays what it is.
std::string textString(const std::string& utf8) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "<FEFF";
  // Each UTF-16 code unit becomes four hex digits, high nibble first. For example, "Ab" (U+0041,
  // U+0062) gives "<FEFF00410062>". A character outside the BMP arrives as two surrogate units,
  // and each is written in turn.
  for (QChar qc : QString::fromStdString(utf8)) {
    const char16_t c = qc.unicode();
    for (int shift : {12, 8, 4, 0}) out += hex[(c >> shift) & 0xf];
  }
  return out + ">";
}

// The non-negative number after key in text (skipping white space), or nothing.
std::optional<long long> numberAfter(std::string_view text, std::string_view key) {
  // Only the first occurrence of key is examined. For example, "/Size 12 /Root" with key "/Size"
  // gives 12, while "/Size /X" gives nothing because no digit follows the white space.
  std::size_t at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  at += key.size();
  while (at < text.size() && std::strchr(" \t\r\n", text[at])) ++at;
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
  long long n = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    // Once n passes 2^50, one more digit could approach the long long limit, so the number is
    // refused rather than allowed to wrap.
    if (n > (1LL << 50)) return std::nullopt;
    n = n * 10 + (text[at] - '0');
  }
  return n;
}

// "N G R" after key (an indirect reference), or "".
std::string referenceAfter(std::string_view text, std::string_view key) {
  std::size_t at = text.find(key);
  if (at == std::string_view::npos) return {};
  at += key.size();
  // The reference runs to the first 'R' after the key, so "/Root 1 0 R /Info" gives "1 0 R" once
  // the leading white space is dropped. The text in between is not checked.
  std::size_t end = text.find('R', at);
  if (end == std::string_view::npos) return {};
  std::string ref(text.substr(at, end + 1 - at));
  std::size_t first = ref.find_first_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : ref.substr(first);
}

}  // namespace

std::string appendPdfInfo(const std::string& path, const PdfInfo& info) {
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) return "Cannot write the PDF: " + std::string(std::strerror(errno));
  auto fail = [&](const std::string& why) {
    std::fclose(f);
    return "Cannot write the PDF: " + why;
  };
  // The trailer and startxref sit at the end of the file. Only the last 4096 bytes, or the whole
  // file if it is shorter, are read.
  if (std::fseek(f, 0, SEEK_END) != 0) return fail(std::strerror(errno));
  const long long size = std::ftell(f);
  const long long tailSize = size < 4096 ? size : 4096;
  std::string tail(static_cast<std::size_t>(tailSize), '\0');
  if (size < 0 || std::fseek(f, static_cast<long>(size - tailSize), SEEK_SET) != 0 ||
      std::fread(tail.data(), 1, tail.size(), f) != tail.size())
    return fail("cannot read its end");

  // The last trailer: its size, its catalogue, its file identifier, where its table starts.
  const std::size_t trailerAt = tail.rfind("trailer");
  if (trailerAt == std::string::npos) return fail("no trailer");
  const std::string_view trailer = std::string_view(tail).substr(trailerAt);
  const std::size_t startAt = trailer.find("startxref");
  if (startAt == std::string_view::npos) return fail("no startxref");
  const std::string_view dictionary = trailer.substr(0, startAt);
  // The strings added here are written in the clear, so an encrypted file is refused.
  if (dictionary.find("/Encrypt") != std::string_view::npos) return fail("it is encrypted");
  const auto objects = numberAfter(dictionary, "/Size");
  const auto previous = numberAfter(trailer.substr(startAt), "startxref");
  const std::string root = referenceAfter(dictionary, "/Root");
  // The new object takes number /Size and the new trailer declares /Size+1. /Prev needs the old
  // table's offset, so all three values are required.
  if (!objects || !previous || root.empty()) return fail("a trailer this program did not write");
  std::string id;
  // The identifier is copied verbatim up to its closing bracket, so the new trailer keeps the same
  // /ID.
  if (std::size_t at = dictionary.find("/ID"); at != std::string_view::npos) {
    std::size_t end = dictionary.find(']', at);
    if (end == std::string_view::npos) return fail("a broken file identifier");
    id = " " + std::string(dictionary.substr(at, end + 1 - at));
  }

  // When the file does not end in a newline, one is added so "N 0 obj" starts its own line. infoAt
  // counts that newline: with size 5000 and no final newline, infoAt is 5001.
  std::string update = tail.empty() || tail.back() != '\n' ? "\n" : "";
  const long long infoAt = size + static_cast<long long>(update.size());
  update += std::to_string(*objects) + " 0 obj\n<<";
  auto put = [&](const char* key, const std::string& value) {
    if (!value.empty()) update += std::string(" ") + key + " " + textString(value);
  };
  put("/Title", info.title);
  put("/Creator", info.creator);
  put("/Producer", info.producer);
  put("/Subject", info.subject);
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The literal string holds year, month, day, hour, minute and second in UTC with a trailing Z,
  // which fits easily in 32 bytes.
  std::strftime(date, sizeof date, "(D:%Y%m%d%H%M%SZ)", &utc);
  update += std::string(" /CreationDate ") + date + " >>\nendobj\n";
  // Measured after the object text has been added to update, so this is the byte at which "xref"
  // will land.
  const long long xrefAt = size + static_cast<long long>(update.size());
  char entry[32];
  // Ten offset digits, a space, the five-digit generation, a space, "n", a space and a newline add
  // up to 20 bytes.
  std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", infoAt);  // 20 bytes, as the table wants
  // The subsection "N 1" lists only the new object; the older objects are reached through /Prev.
  update += "xref\n" + std::to_string(*objects) + " 1\n" + entry;
  update += "trailer\n<< /Size " + std::to_string(*objects + 1) + " /Root " + root + " /Info " +
            std::to_string(*objects) + " 0 R /Prev " + std::to_string(*previous) + id + " >>\nstartxref\n" +
            std::to_string(xrefAt) + "\n%%EOF\n";
  // The file is opened "r+b", so this seek to the end is what makes the write append.
  if (std::fseek(f, 0, SEEK_END) != 0 || std::fwrite(update.data(), 1, update.size(), f) != update.size())
    return fail(std::strerror(errno));
  // A close failure is reported too, since buffered bytes may only reach the file at close.
  if (std::fclose(f) != 0) return "Cannot write the PDF: " + std::string(std::strerror(errno));
  return {};
}

}  // namespace trev
