#include "reference/CodeImportText.h"

#include "runtime/values/FString.h"

namespace trev {

namespace {

bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t more = 0;
    if (c < 0x80)
      more = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      more = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      more = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      more = 3;
    else
      return false;
    if (s.size() - i <= more) return false;
    for (std::size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    const unsigned char d = more ? static_cast<unsigned char>(s[i + 1]) : 0;
    if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0) || (c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90))
      return false;  // overlong forms, surrogates, beyond U+10FFFF
    i += more + 1;
  }
  return true;
}

void appendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Windows-1252's 0x80..0x9F; the five it leaves undefined keep their C1 code points.
constexpr unsigned cp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

std::string cut(std::string_view s, std::size_t chars) {
  return std::string(s.substr(0, fstring_detail::bytesOfChars(s, chars)));
}

std::string_view withoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string DecodeImportLine(std::string_view raw) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  std::string out;
  if (validUtf8(raw)) {
    out = std::string(raw);
  } else {
    out.reserve(raw.size() + raw.size() / 4);
    for (char ch : raw) {
      const unsigned char c = static_cast<unsigned char>(ch);
      appendUtf8(out, c >= 0x80 && c < 0xA0 ? cp1252High[c - 0x80] : c);
    }
  }
  if (out.size() > MaxImportLine) out = cut(out, MaxImportLine);
  return out;
}

std::vector<std::string> SplitFields(std::string_view text, char separator) {
  std::vector<std::string> fields;
  text = withoutTrailingBlanks(text);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t p = text.find(separator, start);
    if (p == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      break;
    }
    fields.emplace_back(text.substr(start, p - start));
    start = p + 1;
  }
  return fields;
}

std::string QuotedValue(std::string_view field) {
  field = withoutTrailingBlanks(field);
  if (field.size() < 2) return {};
  const std::size_t close = field.find('"', 1);
  if (close == std::string_view::npos) return {};
  return std::string(field.substr(1, close - 1));
}

PostalLine ReadPostalLine(std::string_view line) {
  const std::vector<std::string> f = SplitFields(withoutTrailingBlanks(line), ',');
  auto quoted = [&](std::size_t i) { return i < f.size() ? QuotedValue(f[i]) : std::string(); };
  PostalLine p;
  p.postOffice = cut(quoted(0), 40);
  p.posKode = cut(quoted(1), 6);
  p.straatKode = cut(quoted(2), 6);
  const std::string place = quoted(3);
  p.plekNaam = withoutTrailingBlanks(place) == "-" ? p.postOffice : cut(place, 40);
  return p;
}

TelLine ReadTelLine(std::string_view line) {
  const std::vector<std::string> f = SplitFields(withoutTrailingBlanks(line), ',');
  TelLine t;
  if (!f.empty()) t.code = cut(f[0], 10);
  if (f.size() >= 7) t.place = cut(!f[6].empty() && f[6][0] == '"' ? QuotedValue(f[6]) : f[6], 30);
  return t;
}

std::string HistoryName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find('.', base + 1);  // a leading "." is part of the name
  if (dot == std::string::npos) return path + ".his";
  return path.substr(0, dot) + ".his";
}

}  // namespace trev
