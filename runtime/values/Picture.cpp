/*
 * Parses a picture string once into a kind (number, string, date, time, pattern or exponent) plus
 * width, places, sign, grouping and blank settings, then uses them both ways. format turns a
 * Number or text into a fixed-width field, and parseEntry reads typed text back into a Number,
 * reporting a Fault and, for a likely decimal comma, the text it guesses was meant. Date and time
 * formats are chosen by number, two of each from the shared locale texts; they are split into
 * letter tokens that drive both rendering and reading. Entry checks reuse format: a value whose
 * field would show '#' is refused as too large. The free format and deformat functions apply a
 * picture to a Var, choosing text or number by the Var's kind.
 */
#include "runtime/values/Picture.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "runtime/values/Date.h"
#include "runtime/values/FString.h"
#include "runtime/values/Locale.h"
#include "runtime/values/Strings.h"
#include "runtime/values/Var.h"

namespace trev {

namespace {

// The message quotes the picture exactly as passed, untrimmed and with any '@', so it shows what
// the caller wrote.
[[noreturn]] void bad(std::string_view pic) {
  throw ValueError("picture cannot be read: \"" + std::string(pic) + "\"");
}

// Only blanks and tabs are trimmed; an empty or all-blank view gives an empty view, which callers
// test with empty().
std::string_view trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Widths count characters, not bytes, so multibyte text lines up in the same columns as ASCII.
int chars(std::string_view s) { return static_cast<int>(fstring_detail::charCount(s)); }

// Cuts at a character boundary through bytesOfChars, or pads with blanks; for example "héllo" in
// width 3 keeps "hél", which is four bytes.
std::string padRight(std::string s, int width) {
  int n = chars(s);
  if (n > width)
    return static_cast<std::string>(s.substr(0, fstring_detail::bytesOfChars(s, static_cast<std::size_t>(width))));
  return s + std::string(static_cast<std::size_t>(width - n), ' ');
}

// Never cuts: a longer string comes back whole, so the number and exponent paths check the width
// first and show '#' instead.
std::string padLeft(const std::string& s, int width) {
  int n = chars(s);
  return n >= width ? s : std::string(static_cast<std::size_t>(width - n), ' ') + s;
}

// Date formats by number; 17 and 18 come from the locale.
const char* dateFormat(int n) {
  // Slot 0 is empty so that a format number indexes the table directly; any number outside 1..16
  // gives nullptr.
  static const char* formats[] = {nullptr,      "MM/dd/yy",  "MM/dd/yyyy",  "MMM dd,yyyy", "MMMM d, yyyy", "dd/MM/yy",
                                  "dd/MM/yyyy", "dd MMM yy", "dd MMM yyyy", "yy/MM/dd",    "yyyy/MM/dd",   "yyMMdd",
                                  "yyyyMMdd",   "MM/yy",     "MM/yyyy",     "yy/MM",       "yyyy/MM"};
  return n >= 1 && n <= 16 ? formats[n] : nullptr;
}
// Numbers 7 and 8 are not in this table; the constructor and format take them from the locale's
// short and long time.
const char* timeFormat(int n) {
  static const char* formats[] = {nullptr, "HH:mm", "HHmm", "h:mmtt", "HH:mm:ss", "HHmmss", "h:mm:sstt"};
  return n >= 1 && n <= 6 ? formats[n] : nullptr;
}

// One run of a single format letter with its length, or a piece of literal text when letter is 0.
struct Token {
  char letter = 0;  // d M y h H m s t, or 0 for literal text
  int count = 0;
  std::string text;
};

// Text inside single quotes is literal (an unclosed quote runs to the end); a run of one letter
// becomes one token with its count; other characters join the previous literal. For example "dd
// MMM yy" gives d×2, " ", M×3, " ", y×2.
std::vector<Token> tokens(std::string_view f) {
  std::vector<Token> out;
  for (std::size_t i = 0; i < f.size();) {
    char c = f[i];
    if (c == '\'') {
      std::size_t e = f.find('\'', i + 1);
      if (e == std::string_view::npos) e = f.size();
      out.push_back({0, 0, std::string(f.substr(i + 1, e - i - 1))});
      i = e + 1;
    } else if (std::string_view("dMyhHmst").find(c) != std::string_view::npos) {
      std::size_t j = i;
      while (j < f.size() && f[j] == c) ++j;
      out.push_back({c, static_cast<int>(j - i), {}});
      i = j;
    } else {
      // A new literal token starts when there is none yet or when the last token is a letter run.
      if (out.empty() || out.back().letter) out.push_back({0, 0, {}});
      out.back().text += c;
      ++i;
    }
  }
  return out;
}

std::string two(long v) { return zeroPadded(v, 2); }

// The day number is split by YEAR, MONTH and DAY. One 'd' or 'M' gives a bare number, two a
// zero-padded one, three a short name and four or more a full name. Time letters in a date format
// give nothing, since their tokens carry no text.
std::string formatDate(LONG day, std::string_view f, const LocaleTexts& lt) {
  long y = YEAR(day);
  int m = MONTH(day), d = DAY(day);
  std::string out;
  for (const Token& t : tokens(f)) {
    switch (t.letter) {
      case 'd':
        if (t.count == 1)
          out += std::to_string(d);
        else if (t.count == 2)
          out += two(d);
        else if (t.count == 3)
          out += lt.shortDayNames[static_cast<std::size_t>(weekday(day))];
        else
          out += lt.dayNames[static_cast<std::size_t>(weekday(day))];
        break;
      case 'M':
        if (t.count == 1)
          out += std::to_string(m);
        else if (t.count == 2)
          out += two(m);
        else if (t.count == 3)
          out += lt.shortMonthNames[static_cast<std::size_t>(m - 1)];
        else
          out += lt.monthNames[static_cast<std::size_t>(m - 1)];
        break;
      // One or two 'y' give the last two digits (2007 shows "07"); three or more give four digits,
      // zero-padded.
      case 'y': out += t.count <= 2 ? two(y % 100) : zeroPadded(y, 4); break;
      default: out += t.text;
    }
  }
  return out;
}

// Time values count hundredths of a second after midnight plus one, as parseTime builds them; for
// example 4500101 gives 45001 seconds, which is 12:30:01. Hours wrap at 24.
std::string formatTime(LONG time, std::string_view f, const LocaleTexts& lt) {
  long t = (time - 1) / 100;  // whole seconds since midnight
  long h = t / 3600 % 24, m = t / 60 % 60, s = t % 60;
  // Hours 0 and 12 both show as 12 on the twelve-hour clock.
  long h12 = h % 12 == 0 ? 12 : h % 12;
  std::string out;
  for (const Token& k : tokens(f)) {
    switch (k.letter) {
      case 'H': out += k.count == 1 ? std::to_string(h) : two(h); break;
      case 'h': out += k.count == 1 ? std::to_string(h12) : two(h12); break;
      case 'm': out += k.count == 1 ? std::to_string(m) : two(m); break;
      case 's': out += k.count == 1 ? std::to_string(s) : two(s); break;
      case 't': out += h < 12 ? lt.am : lt.pm; break;
      case 'y':
      case 'M':
      // Date letters in a time format are copied as written, so "yy" stays "yy".
      case 'd': out += std::string(static_cast<std::size_t>(k.count), k.letter); break;
      default: out += k.text;
    }
  }
  return out;
}

// The widest text a date format gives, for the picture's width: the widest month, with the
// widest day name where the format shows one.
int widestDate(std::string_view f, const LocaleTexts& lt) {
  int w = 0;
  for (int m = 1; m <= 12; ++m) {
    // The 28th exists in every month, so each month name is measured once; 2000 serves only to
    // make a valid day.
    LONG day = DATE(m, 28, 2000);
    int n = chars(formatDate(day, f, lt));
    bool named = f.find("ddd") != std::string_view::npos;
    if (named) {
      auto wd = static_cast<std::size_t>(weekday(day));
      bool full = f.find("dddd") != std::string_view::npos;
      int widest = 0;
      for (const auto& name : full ? lt.dayNames : lt.shortDayNames) widest = std::max(widest, chars(name));
      // The weekday of the 28th changes from month to month, so the width is corrected to the
      // widest day name rather than the one that happened to fall on that day.
      n += widest - chars(full ? lt.dayNames[wd] : lt.shortDayNames[wd]);
    }
    w = std::max(w, n);
  }
  return w;
}

// Runs of digits and of letters in entered text.
struct Piece {
  bool digits;
  std::string text;
};
// Bytes of 0x80 and above count as letters, so UTF-8 month names stay in one piece. Punctuation
// and blanks only separate pieces and are dropped, so "12/03/07" and "12 03 07" read alike.
std::vector<Piece> pieces(std::string_view s) {
  std::vector<Piece> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isdigit(c)) {
      std::size_t j = i;
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      out.push_back({true, std::string(s.substr(i, j - i))});
      i = j;
    } else if (std::isalpha(c) || c >= 0x80) {
      std::size_t j = i;
      while (j < s.size() &&
             (std::isalpha(static_cast<unsigned char>(s[j])) || static_cast<unsigned char>(s[j]) >= 0x80))
        ++j;
      out.push_back({false, std::string(s.substr(i, j - i))});
      i = j;
    } else {
      ++i;
    }
  }
  return out;
}

// Case is ignored through UPPER; gives the index of the first matching name, or -1 when none
// matches.
int matchName(const std::string& word, const std::string* names, std::size_t n) {
  std::string w = UPPER(word);
  for (std::size_t i = 0; i < n; ++i)
    if (UPPER(names[i]) == w) return static_cast<int>(i);
  return -1;
}

// A blank entry gives 0. The first month name, full or short, sets the month. Day names and the
// locale's am and pm words are accepted and ignored, while a second month name or any other word
// refuses the entry.
std::optional<Number> parseDate(std::string_view text, std::string_view f, const LocaleTexts& lt) {
  text = trim(text);
  if (text.empty()) return Number(0);
  std::vector<Token> fields;
  for (const Token& t : tokens(f))
    if (t.letter == 'd' || t.letter == 'M' || t.letter == 'y') fields.push_back(t);
  std::vector<Piece> ps = pieces(text);
  long day = -1, month = -1, year = -1;
  bool twoDigitYear = false;
  std::vector<std::string> numbers;
  for (const Piece& p : ps) {
    if (p.digits) {
      numbers.push_back(p.text);
      continue;
    }
    int i = matchName(p.text, lt.monthNames.data(), 12);
    if (i < 0) i = matchName(p.text, lt.shortMonthNames.data(), 12);
    if (i >= 0 && month < 0) {
      month = i + 1;
    } else if (matchName(p.text, lt.dayNames.data(), 7) < 0 && matchName(p.text, lt.shortDayNames.data(), 7) < 0 &&
               UPPER(p.text) != UPPER(lt.am) && UPPER(p.text) != UPPER(lt.pm)) {
      return std::nullopt;
    }
  }
  // Numeric fields in the format's order; the month is taken when a name gave it.
  std::vector<const Token*> numeric;
  for (const Token& t : fields)
    if (!(t.letter == 'd' && t.count >= 3) && !(t.letter == 'M' && t.count >= 3)) numeric.push_back(&t);
  if (month > 0) std::erase_if(numeric, [](const Token* t) { return t->letter == 'M'; });
  // One run of digits for a format without separators: split by the fields' widths.
  if (numbers.size() == 1 && numeric.size() > 1) {
    std::string all = numbers[0];
    numbers.clear();
    std::size_t at = 0;
    for (const Token* t : numeric) {
      std::size_t w = static_cast<std::size_t>(t->letter == 'y' ? t->count : 2);
      if (at + w > all.size()) return std::nullopt;
      numbers.push_back(all.substr(at, w));
      at += w;
    }
    if (at != all.size()) return std::nullopt;
  }
  if (numbers.size() != numeric.size()) return std::nullopt;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // Any run of more than four digits is refused, which also keeps stol in range.
    if (numbers[i].size() > 4) return std::nullopt;
    long v = std::stol(numbers[i]);
    switch (numeric[i]->letter) {
      case 'd': day = v; break;
      case 'M': month = v; break;
      case 'y':
        year = v;
        twoDigitYear = numbers[i].size() <= 2;
        break;
    }
  }
  if (year < 0) return std::nullopt;
  // A format with no day field, such as "MM/yyyy", gives the first of the month.
  if (day < 0) day = 1;  // month-and-year formats
  // Years of up to two digits fall in 2000–2049 for 0–49 and in 1950–1999 for 50–99; for example
  // 49 becomes 2049 and 50 becomes 1950.
  if (twoDigitYear) year += year < 50 ? 2000 : 1900;
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(static_cast<int>(month), static_cast<int>(year)))
    return std::nullopt;
  LONG n = DATE(static_cast<int>(month), static_cast<int>(day), static_cast<int>(year));
  // Blank entries give 0, so a DATE result of 0 is refused rather than returned.
  if (n == 0) return std::nullopt;
  return Number(n);
}

// Up to three runs of at most two digits give hour, minute and second. The locale's am and pm
// words, or English AM and PM, switch to the twelve-hour clock.
std::optional<Number> parseTime(std::string_view text, const LocaleTexts& lt) {
  text = trim(text);
  if (text.empty()) return Number(0);
  std::vector<long> parts;
  int half = 0;  // 1 am, 2 pm
  std::vector<Piece> ps = pieces(text);
  for (const Piece& p : ps) {
    if (p.digits) {
      // A single run of 3 to 6 digits, with at most one other piece such as "pm", is read in pairs
      // from the left after padding an odd length with a leading zero: "930" gives 9:30 and
      // "143005" gives 14:30:05.
      if (p.text.size() > 2 && ps.size() <= 2 && parts.empty() && p.text.size() <= 6) {
        // "1430" or "143005"
        std::string d = p.text.size() % 2 ? "0" + p.text : p.text;
        for (std::size_t i = 0; i < d.size(); i += 2) parts.push_back(std::stol(d.substr(i, 2)));
      } else {
        if (p.text.size() > 2) return std::nullopt;
        parts.push_back(std::stol(p.text));
      }
    } else if (UPPER(p.text) == UPPER(lt.am) || UPPER(p.text) == "AM") {
      half = 1;
    } else if (UPPER(p.text) == UPPER(lt.pm) || UPPER(p.text) == "PM") {
      half = 2;
    } else {
      return std::nullopt;
    }
  }
  if (parts.empty() || parts.size() > 3) return std::nullopt;
  long h = parts[0], m = parts.size() > 1 ? parts[1] : 0, s = parts.size() > 2 ? parts[2] : 0;
  if (half) {
    if (h < 1 || h > 12) return std::nullopt;
    // With am or pm the hour must be 1..12: 12 am becomes 0, 12 pm stays 12, and 3 pm becomes 15.
    h = h % 12 + (half == 2 ? 12 : 0);
  }
  if (h > 23 || m > 59 || s > 59) return std::nullopt;
  // Midnight gives 1, not 0, so a time of midnight differs from a blank entry.
  return Number((h * 3600 + m * 60 + s) * 100 + 1);
}

}  // namespace

// An optional '@' is skipped, and the first letter, in either case, picks the kind. number reads 1
// to 4 digits at i, and blankFlag takes an optional trailing 'B' and then requires the end of the
// picture.
Picture::Picture(std::string_view pic) : pic_(pic) {
  std::string_view p = trim(pic);
  if (!p.empty() && p[0] == '@') p.remove_prefix(1);
  if (p.empty()) bad(pic);
  char k = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
  std::size_t i = 1;
  auto number = [&](int& out) {
    std::size_t b = i;
    while (i < p.size() && std::isdigit(static_cast<unsigned char>(p[i]))) ++i;
    if (i == b || i - b > 4) return false;
    out = std::stoi(std::string(p.substr(b, i - b)));
    return true;
  };
  auto blankFlag = [&] {
    if (i < p.size() && (p[i] == 'B' || p[i] == 'b')) {
      blank_ = true;
      ++i;
    }
    if (i != p.size()) bad(pic);
  };
  switch (k) {
    // Grammar: N, optional '-' or '(', optional '_' (no grouping) or '0' (zero fill), width, then
    // either two marks with places, a lone '_', or a decimal mark with places, then optional ')'
    // or trailing '-', and optional 'B'.
    case 'N': {
      kind_ = Kind::Number;
      if (i < p.size() && (p[i] == '-' || p[i] == '(')) sign_ = p[i++];
      if (i < p.size() && p[i] == '_') {
        group_ = 0;
        ++i;
      } else if (i < p.size() && p[i] == '0') {
        zeroFill_ = true;
        group_ = 0;
      }
      if (!number(width_)) bad(pic);
      auto isSep = [&](std::size_t j) { return j < p.size() && (p[j] == '.' || p[j] == ',' || p[j] == '_'); };
      // Two marks in a row name the grouping mark and then the decimal mark ("N12,.2"). A '_'
      // first, or zero fill, means no grouping, and the same mark twice is refused.
      if (isSep(i) && isSep(i + 1) && p[i + 1] != '_') {
        group_ = p[i] == '_' ? 0 : (zeroFill_ ? 0 : p[i]);
        point_ = p[i + 1];
        if (point_ == group_) bad(pic);
        i += 2;
        number(places_);
      } else if (i < p.size() && p[i] == '_') {
        group_ = 0;
        ++i;
      } else if (i < p.size() && (p[i] == '.' || p[i] == ',')) {
        point_ = p[i++];
        // A lone ',' as decimal mark turns any grouping into '.'.
        if (point_ == ',' && group_) group_ = '.';
        number(places_);
      }
      if (sign_ == '(') {
        if (i < p.size() && p[i] == ')') ++i;
      } else if (i < p.size() && p[i] == '-' && !sign_) {
        sign_ = '-';
        ++i;
      }
      blankFlag();
      // Places must leave room for at least one more character, so "N4.3" is accepted and "N2.2"
      // is refused.
      if (width_ < 1 || places_ >= width_) bad(pic);
      break;
    }
    case 'S': {
      kind_ = Kind::String;
      if (!number(width_)) bad(pic);
      blankFlag();
      break;
    }
    // The width is fixed here from the locale texts at construction, as the widest text the format
    // can produce.
    case 'D':
    case 'T': {
      kind_ = k == 'D' ? Kind::Date : Kind::Time;
      if (!number(format_)) bad(pic);
      blankFlag();
      if (k == 'D' && !dateFormat(format_) && format_ != 17 && format_ != 18) bad(pic);
      if (k == 'T' && !timeFormat(format_) && format_ != 7 && format_ != 8) bad(pic);
      auto locale = localeTextsShared();
      const LocaleTexts& lt = *locale;
      if (k == 'D') {
        std::string f = format_ == 17 ? lt.shortDate : format_ == 18 ? lt.longDate : dateFormat(format_);
        width_ = widestDate(f, lt);
      } else {
        std::string f = format_ == 7 ? lt.shortTime : format_ == 8 ? lt.longTime : timeFormat(format_);
        // 12 * 360000 + 1 is noon and 1 is midnight in this time scale; taking the wider of the
        // two covers am and pm words of different lengths.
        width_ = std::max(chars(formatTime(12 * 360000 + 1, f, lt)), chars(formatTime(1, f, lt)));
      }
      break;
    }
    // The pattern is the text between the leading P and the last P, either case, with an optional
    // 'B' after it: "P(###) ###-####P" gives "(###) ###-####", and its character count is the
    // width.
    case 'P': {
      kind_ = Kind::Pattern;
      std::size_t e = p.size();
      while (e > 1 && std::toupper(static_cast<unsigned char>(p[e - 1])) != 'P') --e;
      if (e <= 1) bad(pic);
      pattern_ = std::string(p.substr(1, e - 2));
      std::string_view rest = p.substr(e);
      if (rest == "B" || rest == "b")
        blank_ = true;
      else if (!rest.empty())
        bad(pic);
      width_ = chars(pattern_);
      break;
    }
    // Exponent pictures always set a '-' sign, so entries in them may be negative.
    case 'E': {
      kind_ = Kind::Exponent;
      if (!number(width_)) bad(pic);
      if (i < p.size() && p[i] == '.') {
        ++i;
        number(places_);
      }
      blankFlag();
      sign_ = '-';
      break;
    }
    default: bad(pic);
  }
}

namespace {

// Digits of |v| rounded to places: integer part and fraction; negative flag after rounding.
void splitNumber(const Number& v, int places, std::string& whole, std::string& frac, bool& negative) {
  // The sign is read from the rounded text, so it follows whatever text(places) gives after
  // rounding.
  std::string t = v.text(places);
  negative = !t.empty() && t[0] == '-';
  if (negative) t.erase(0, 1);
  std::size_t dot = t.find('.');
  whole = t.substr(0, dot);
  frac = dot == std::string::npos ? std::string() : t.substr(dot + 1);
}

}  // namespace

std::string Picture::format(const Number& v) const {
  switch (kind_) {
    case Kind::Number: {
      std::string whole, frac;
      bool neg;
      splitNumber(v, places_, whole, frac, neg);
      // Blanks replace the field only when the value rounds to zero at the picture's places.
      if (blank_ && whole == "0" && frac.find_first_not_of('0') == std::string::npos)
        return std::string(static_cast<std::size_t>(width_), ' ');
      // A negative value keeps its sign even where the picture has none: hiding it would show a wrong value.
      std::string pre = neg ? (sign_ == '(' ? "(" : "-") : "";
      std::string post = sign_ == '(' ? (neg ? ")" : " ") : "";
      // Zero fill goes between the sign and the digits up to the width: -5 in "N06.2" gives
      // "-05.00".
      auto assemble = [&](std::string digits) {
        std::string body = std::move(digits);
        if (places_ > 0) body += point_ + frac;
        if (zeroFill_) {
          int fill = width_ - static_cast<int>(pre.size() + body.size() + post.size());
          if (fill > 0) body.insert(0, static_cast<std::size_t>(fill), '0');
        }
        return pre + body + post;
      };
      std::string out = assemble(whole);
      // Marks go every three digits from the right: 1234567 gives "1,234,567".
      if (group_ && whole.size() > 3) {
        std::string g;
        int n = static_cast<int>(whole.size());
        for (int j = 0; j < n; ++j) {
          if (j > 0 && (n - j) % 3 == 0) g += group_;
          g += whole[static_cast<std::size_t>(j)];
        }
        // Grouping gives way where it alone would make the value too wide: 9999 in N4 shows "9999", not "####".
        if (static_cast<int>(assemble(g).size()) <= width_) out = assemble(g);
      }
      // A value that does not fit is shown as a full field of '#', never cut.
      if (static_cast<int>(out.size()) > width_) return std::string(static_cast<std::size_t>(width_), '#');
      return padLeft(out, width_);
    }
    // A string picture shows the number's own text, padded or cut to the width.
    case Kind::String: return padRight(v.text(), width_);
    case Kind::Date: {
      // Whole days only: any fraction of a day is cut before formatting.
      auto day = v.scaledCut(0);
      if (day && *day < 1) return std::string(static_cast<std::size_t>(width_), ' ');
      // A year past 9999 would lose a digit to the width: too wide, like any other value.
      if (!day || *day > DATE(12, 31, 9999)) return std::string(static_cast<std::size_t>(width_), '#');
      auto locale = localeTextsShared();
      const LocaleTexts& lt = *locale;
      std::string f = format_ == 17 ? lt.shortDate : format_ == 18 ? lt.longDate : dateFormat(format_);
      return padRight(formatDate(static_cast<LONG>(*day), f, lt), width_);
    }
    case Kind::Time: {
      // Hundredths are cut to an integer; 0 and below show as blanks, matching the blank-entry
      // value 0.
      auto t = v.scaledCut(0);
      if (t && *t <= 0) return std::string(static_cast<std::size_t>(width_), ' ');
      // Hundredths past what a LONG holds are too wide, not wrapped round.
      if (!t || *t > std::numeric_limits<LONG>::max()) return std::string(static_cast<std::size_t>(width_), '#');
      auto locale = localeTextsShared();
      const LocaleTexts& lt = *locale;
      std::string f = format_ == 7 ? lt.shortTime : format_ == 8 ? lt.longTime : timeFormat(format_);
      return padRight(formatTime(static_cast<LONG>(*t), f, lt), width_);
    }
    // The value is rounded to an integer and its digits fill the '#' and '<' places from the
    // right; places left over become '0' for '#' and a blank for '<', and the sign is not shown.
    // For example, 42 in "<<<#" gives "  42".
    case Kind::Pattern: {
      std::string whole, frac;
      bool neg;
      splitNumber(v, 0, whole, frac, neg);
      if (blank_ && whole == "0") return std::string(static_cast<std::size_t>(width_), ' ');
      std::string out = pattern_;
      int next = static_cast<int>(whole.size()) - 1;
      for (int j = static_cast<int>(out.size()) - 1; j >= 0; --j) {
        char& c = out[static_cast<std::size_t>(j)];
        if (c != '#' && c != '<') continue;
        if (next >= 0)
          c = whole[static_cast<std::size_t>(next--)];
        else
          c = c == '#' ? '0' : ' ';
      }
      // Digits that find no place make the whole field '#'.
      if (next >= 0) return std::string(static_cast<std::size_t>(width_), '#');
      return out;
    }
    case Kind::Exponent: {
      if (blank_ && v.isZero()) return std::string(static_cast<std::size_t>(width_), ' ');
      // Sized to the text: a fixed buffer would cut off the exponent of a picture with many places.
      const double d = v.toDouble();
      // The first snprintf only measures the text; the second writes it into a string of that
      // length.
      std::string out(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*e", places_, d)), '\0');
      std::snprintf(out.data(), out.size() + 1, "%.*e", places_, d);
      if (static_cast<int>(out.size()) > width_) return std::string(static_cast<std::size_t>(width_), '#');
      return padLeft(out, width_);
    }
  }
  return {};
}

std::string Picture::format(std::string_view s) const {
  switch (kind_) {
    case Kind::String: return padRight(std::string(s), width_);
    // Text given to a non-string picture is read leniently as a number first.
    default: return format(lenientNumber(s));
  }
}

// A non-string entry is parsed and then reformatted, so the stored text is the picture's own
// rendering, clipped; a string entry is only cut to the width in characters.
std::optional<std::string> Picture::parseText(std::string_view text) const {
  if (kind_ != Kind::String) {
    auto v = parse(text);
    if (!v) return std::nullopt;
    return CLIP(format(*v));
  }
  return std::string(text.substr(0, fstring_detail::bytesOfChars(text, static_cast<std::size_t>(width_))));
}

// The value without its fault; callers that need the reason use parseEntry.
std::optional<Number> Picture::parse(std::string_view text) const { return parseEntry(text).value; }

namespace {

// The grouping mark may only stand between groups of three digits before the decimal mark
// ("1,234.50", "12,345,678"). Anything else is a decimal comma, or a typing slip, that
// must never be dropped: "100,00" would silently become 10,000.00.
bool groupsOfThree(std::string_view s, char group, char point) {
  // Returns false for a grouping mark after the decimal mark. Before it, the first group needs 1
  // to 3 digits and each later group exactly 3, so "1,234.50" passes while "100,00" and "1234,567"
  // fail.
  std::size_t end = s.find(point);
  if (s.find(group, end == std::string_view::npos ? s.size() : end) != std::string_view::npos) return false;
  std::string_view whole = s.substr(0, end == std::string_view::npos ? s.size() : end);
  if (whole.find(group) == std::string_view::npos) return true;
  std::size_t digitsInGroup = 0;
  bool first = true;
  for (char c : whole) {
    if (c == group) {
      if (digitsInGroup == 0 || digitsInGroup > 3 || (!first && digitsInGroup != 3)) return false;
      first = false;
      digitsInGroup = 0;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      ++digitsInGroup;
    }
  }
  return digitsInGroup == 3;
}

// The entry as the user most likely meant it: its last grouping mark is the decimal mark and
// the other marks go ("100,00" -> "100.00", "1 234,5" -> "1234.5").
std::string withDecimalMark(std::string_view s, char group, char point) {
  // Blanks and any other grouping or decimal marks are dropped; without a grouping mark, rfind
  // gives npos and no character is turned into the decimal mark.
  std::size_t last = s.rfind(group);
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (i == last)
      out += point;
    else if (c != group && c != point && c != ' ')
      out += c;
  }
  return out;
}

}  // namespace

// refuse clears the value and records the fault, and give turns an absent value into NotValid.
// Each branch returns the Entry built up in e.
Picture::Entry Picture::parseEntry(std::string_view text) const {
  std::string_view t = trim(text);
  Entry e;
  auto refuse = [&](Fault f) {
    e.value.reset();
    e.fault = f;
    return e;
  };
  auto give = [&](std::optional<Number> v) {
    if (!v) return refuse(Fault::NotValid);
    e.value = v;
    return e;
  };
  switch (kind_) {
    case Kind::Number: {
      // A blank entry is 0, refused like any value where the picture cannot show 0 (N4.3).
      if (t.empty())
        return format(Number(0)).find('#') != std::string::npos ? refuse(Fault::TooLarge) : give(Number(0));
      bool neg = false;
      std::string s(t);
      // A negative entry may be written "(5)", "-5" or "5-"; the sign is taken off before the
      // digits are checked.
      if (s.front() == '(' && s.back() == ')') {
        neg = true;
        s = s.substr(1, s.size() - 2);
      } else if (s.front() == '-') {
        neg = true;
        s.erase(0, 1);
      } else if (s.back() == '-') {
        neg = true;
        s.pop_back();
      }
      std::string plain;
      // When the picture has no grouping, the mark opposite the decimal mark is still skipped as
      // one, so "1,234.5" reads under "N10.2".
      char group = group_ ? group_ : (point_ == '.' ? ',' : '.');
      for (char c : s) {
        if (c == group || c == ' ') continue;
        if (c == point_)
          plain += '.';
        else if (c == '.' || c == '-' || c == '+' || c == '(' || c == ')')
          return refuse(Fault::NotValid);
        else
          plain += c;
      }
      auto v = Number::tryParse(plain);
      if (!v) return refuse(Fault::NotValid);
      // This runs only for text that already read as a number, so meant is offered only for a
      // plausible entry; it keeps the sign.
      if (!groupsOfThree(s, group, point_)) {
        e.meant = (neg ? "-" : "") + withDecimalMark(s, group, point_);
        return refuse(Fault::DecimalComma);
      }
      if (neg) {
        // A negative entry is refused when the picture has no sign, even though format would show
        // the minus.
        if (!sign_) return refuse(Fault::Sign);
        *v = -*v;
      }
      // Whether the value fits is judged by formatting it: any '#' means too large.
      if (format(*v).find('#') != std::string::npos) return refuse(Fault::TooLarge);
      return give(v);
    }
    case Kind::String: {
      auto v = Number::tryParse(t);
      // Text that is not a plain number still gives a value, through lenientNumber.
      return give(v ? v : std::optional<Number>(lenientNumber(t)));
    }
    case Kind::Date: {
      auto lt = localeTextsShared();
      std::string f = format_ == 17 ? lt->shortDate : format_ == 18 ? lt->longDate : dateFormat(format_);
      return give(parseDate(t, f, *lt));
    }
    case Kind::Time: return give(parseTime(t, *localeTextsShared()));
    // The text is shaped when it has the pattern's length and every non-digit place matches the
    // pattern exactly, as "(555) 123-4567" does for "(###) ###-####". Otherwise any digits count
    // and other characters must occur somewhere in the pattern or be blanks.
    case Kind::Pattern: {
      // The digits typed in the pattern's digit places; the literal text around them is dropped.
      std::string digits;
      auto place = [](char c) { return c == '#' || c == '<'; };
      // Shape is judged on the untrimmed text, since blanks can stand in '<' places.
      bool shaped = text.size() == pattern_.size();
      for (std::size_t i = 0; shaped && i < text.size(); ++i) shaped = place(pattern_[i]) || text[i] == pattern_[i];
      if (shaped) {
        // Text as the pattern shows it: only its digit places count, so a literal digit
        // ("P+27 ## ###P") is not taken for one typed.
        for (std::size_t i = 0; i < text.size(); ++i) {
          if (!place(pattern_[i])) continue;
          if (std::isdigit(static_cast<unsigned char>(text[i])))
            digits += text[i];
          else if (text[i] != ' ')
            return refuse(Fault::NotValid);
        }
      } else {
        for (char c : t)
          if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
          else if (pattern_.find(c) == std::string::npos && c != ' ')
            return refuse(Fault::NotValid);
      }
      // An entry with no digits gives 0.
      if (digits.empty()) return give(Number(0));
      auto v = Number::tryParse(digits);
      if (!v) return refuse(Fault::NotValid);
      // An overflowing value formats as a field of '#', so a leading '#' marks it.
      if (format(*v).find('#') == 0) return refuse(Fault::TooLarge);
      return give(v);
    }
    case Kind::Exponent: {
      if (t.empty()) return give(Number(0));
      std::string s(t);
      char* end = nullptr;
      double d = std::strtod(s.c_str(), &end);
      // strtod must use the whole trimmed text and give a finite value; the value then keeps 15
      // significant digits through fromDouble.
      if (end != s.c_str() + s.size() || !std::isfinite(d)) return refuse(Fault::NotValid);
      return give(Number::fromDouble(d));
    }
  }
  return refuse(Fault::NotValid);
}

// The picture is parsed on each call, so a bad picture throws ValueError from here.
std::string format(const Var& v, std::string_view picture) { return format(v, Picture(picture)); }

std::string format(const Var& v, const Picture& p) {
  // String pictures and non-numeric Vars format the Var's text; Real values go through fromDouble
  // and other numbers use number() as is.
  if (p.kind() == Picture::Kind::String) return p.format(v.text());
  if (!v.isNumeric()) return p.format(v.text());
  if (v.type() == VarType::Real) {
    // A double shows through its 15 significant digits.
    return p.format(Number::fromDouble(v.real()));
  }
  return p.format(v.number());
}

bool deformat(Var& v, std::string_view text, std::string_view picture) {
  // The picture is built before the try, so a bad picture still throws ValueError; only errors
  // while reading the text become false. v is written only after the entry was accepted.
  Picture p(picture);
  try {
    if (!v.isNumeric()) {
      auto s = p.parseText(text);
      if (!s) return false;
      v.setText(*s);
      return true;
    }
    auto n = p.parse(text);
    if (!n) return false;
    v.setNumber(*n);
    return true;
  } catch (const ValueError&) {
    return false;
  }
}

}  // namespace trev
