// Fuzz target for the code imports: the first byte of the input is the size of the pieces the
// file is read in (0: all at once), the rest is the file. Its lines are read as an import reads
// them, and each line goes through both code tables' fields. Rules: every line handed out and
// every field stored is valid UTF-8 of its width; the lines are those of an independent split
// of the file; a refused file is refused at the first line that is not text, with that line's
// number; the file's text taken as the name of a file to import is shown printable in its
// refusal. A crash, a sanitizer report or a broken rule is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "reference/CodeImportText.h"
#include "runtime/values/FString.h"
#include "runtime/values/PrintableName.h"

using namespace trev;

namespace {

[[noreturn]] void finding(const char* rule, std::string_view detail = {}) {
  std::fprintf(stderr, "finding: %s [%.*s]\n", rule, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// UTF-8 by the table of well-formed byte sequences, without control characters but the tab:
// written apart from the reader's own check.
bool wellFormedText(std::string_view s) {
  std::size_t i = 0;
  auto in = [&](std::size_t k, unsigned lo, unsigned hi) {
    if (i + k >= s.size()) return false;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return b >= lo && b <= hi;
  };
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if ((b < 0x20 && b != '\t') || b == 0x7F) return false;
      i += 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      if (!in(1, 0x80, 0xBF) || (b == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0)) return false;  // C1
      i += 2;
    } else if (b == 0xE0) {
      if (!in(1, 0xA0, 0xBF) || !in(2, 0x80, 0xBF)) return false;
      i += 3;
    } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
      if (!in(1, 0x80, 0xBF) || !in(2, 0x80, 0xBF)) return false;
      i += 3;
    } else if (b == 0xED) {
      if (!in(1, 0x80, 0x9F) || !in(2, 0x80, 0xBF)) return false;
      i += 3;
    } else if (b == 0xF0) {
      if (!in(1, 0x90, 0xBF) || !in(2, 0x80, 0xBF) || !in(3, 0x80, 0xBF)) return false;
      i += 4;
    } else if (b >= 0xF1 && b <= 0xF3) {
      if (!in(1, 0x80, 0xBF) || !in(2, 0x80, 0xBF) || !in(3, 0x80, 0xBF)) return false;
      i += 4;
    } else if (b == 0xF4) {
      if (!in(1, 0x80, 0x8F) || !in(2, 0x80, 0xBF) || !in(3, 0x80, 0xBF)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

// The file's lines: CR, LF and CR LF end one; a leading byte-order mark is no part of them.
std::vector<std::string> splitLines(std::string_view text) {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  if (text.substr(0, mark.size()) == mark) text.remove_prefix(mark.size());
  std::vector<std::string> lines;
  std::string current;
  bool open = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
      open = true;
    }
  }
  if (open) lines.push_back(current);
  return lines;
}

template <std::size_t N>
void stored(const std::string& value, std::size_t width, const char* field) {
  if (!wellFormedText(value)) finding("a field is not text", field);
  if (fstring_detail::charCount(value) > width) finding("a field is wider than its column", field);
  const FString<N> kept(value);
  if (kept.trimmed() != std::string(fstring_detail::clip(value))) finding("a field changes as it is stored", field);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = data[0] ? data[0] : static_cast<std::size_t>(-1);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::size_t at = 0;
  ImportLineReader reader([&](char* buffer, std::size_t room) -> long {
    const std::size_t n = std::min({room, piece, text.size() - at});
    std::copy_n(text.data() + at, n, buffer);
    at += n;
    return static_cast<long>(n);
  });
  std::vector<std::string> read;
  std::string line;
  while (reader.next(line)) {
    read.push_back(line);
    if (line.size() > MaxImportLine) finding("a line beyond the bound");
    if (!wellFormedText(line)) finding("a line handed out is not text", line);
    const PostalLine p = ReadPostalLine(line);
    stored<40>(p.postOffice, 40, "post office");
    stored<6>(p.posKode, 6, "postal code");
    stored<6>(p.straatKode, 6, "street code");
    stored<40>(p.plekNaam, 40, "postal place");
    const TelLine t = ReadTelLine(line);
    stored<10>(t.code, 10, "dialling code");
    stored<30>(t.place, 30, "dialling place");
  }

  const std::vector<std::string> lines = splitLines(text);
  for (std::size_t i = 0; i < read.size(); ++i)
    if (i >= lines.size() || read[i] != lines[i]) finding("a line read is not the file's line", read[i]);
  switch (reader.fault()) {
    case ImportFault::None:
      if (read.size() != lines.size()) finding("lines left unread");
      break;
    case ImportFault::NotText:
      if (reader.line() != read.size() + 1 || reader.line() > lines.size())
        finding("a refusal names another line than the one after the last read");
      if (wellFormedText(lines[reader.line() - 1])) finding("a line of text is refused", lines[reader.line() - 1]);
      break;
    case ImportFault::LineTooLong:
      if (reader.line() != read.size() + 1 || lines.size() < reader.line() ||
          lines[reader.line() - 1].size() <= MaxImportLine)
        finding("a line within the bound is refused as too long");
      break;
    default: finding("a fault no file in memory can have");
  }

  // Whatever a name holds, the message that refuses it shows no character that hides others.
  for (int language : {1, 2}) {
    const std::string told = ImportRefusal(ImportFault::NameNotPrintable, text, 0, language);
    if (!isPrintableName(told)) finding("a refused name is shown with characters that hide", escapedText(told));
  }
  return 0;
}
