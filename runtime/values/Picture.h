#pragma once
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/values/Number.h"

namespace trev {

class Var;

// One engine for the runtime's pictures, for display, entry and reports; letters without
// regard to case, the leading "@" optional.
//   @N  numbers: N [- or (] [0 or _] width [grouping][. places] [)] [B]
//       thousands grouped with "," unless "_" (no grouping) or a leading "0" (zero fill);
//       "." as grouping ("N12.,2") makes "," the decimal mark; "-" or "(" allows a sign;
//       B shows zero as blanks; a value too wide shows "#" over the whole width.
//   @S  text of a width: Sn [B]
//   @D  dates: Dn [B] (6 dd/mm/yyyy, 4 full month name, 17 the locale's short date, ...)
//   @T  times: Tn [B] (1 hh:mm, 3 h:mmAM, 4 hh:mm:ss, 7 the locale's short time, ...)
//   @P  patterns: P...P, "#" a digit, "<" a digit shown blank while only zeros lead, other
//       characters as they stand ("pPage <<<#p": 3 -> "Page    3")
//   @E  exponent form: E width . places [B]
// format() gives exactly width() characters, right-aligned for numbers.
class Picture {
 public:
  enum class Kind { Number, String, Date, Time, Pattern, Exponent };

  explicit Picture(std::string_view pic);  // ValueError on a picture it cannot read

  std::string format(const Number& v) const;     // numbers, dates (day number), times
  std::string format(std::string_view s) const;  // text; on a numeric picture, the text's number
  template <std::integral I>
  std::string format(I v) const {
    return format(Number(v));
  }
  std::optional<Number> parse(std::string_view text) const;  // nullopt: text the picture refuses

  // What is wrong with an entry the picture refuses.
  enum class Fault {
    None,
    NotValid,      // not a number (or date, time) at all
    Sign,          // a minus where the picture takes no sign
    TooLarge,      // a number wider than the picture
    DecimalComma,  // a comma (the grouping mark) that does not group three digits
  };
  struct Entry {
    std::optional<Number> value;
    Fault fault = Fault::None;
    std::string meant;  // DecimalComma: the entry written with the decimal mark ("1,5" -> "1.5")
  };
  Entry parseEntry(std::string_view text) const;
  char decimalMark() const { return point_; }
  std::optional<std::string> parseText(std::string_view text) const;  // @S: the text cut to the width

  Kind kind() const { return kind_; }
  int width() const { return width_; }
  int places() const { return places_; }
  bool blankWhenZero() const { return blank_; }
  bool allowsSign() const { return sign_ != 0; }
  const std::string& text() const { return pic_; }

 private:
  std::string pic_;
  Kind kind_ = Kind::Number;
  int width_ = 0;
  int places_ = 0;
  int format_ = 0;    // date and time format number
  char sign_ = 0;     // 0, '-' or '('
  char group_ = ',';  // 0 when not grouped
  char point_ = '.';
  bool zeroFill_ = false;
  bool blank_ = false;
  std::string pattern_;  // @P between its delimiters
};

// The runtime's FORMAT and DEFORMAT on a bound variable.
std::string format(const Var& v, std::string_view picture);
std::string format(const Var& v, const Picture& picture);  // a picture read once, for many values
// Parses text into the variable through the picture; false (variable unchanged) when the
// picture refuses the text or the value does not fit the variable.
bool deformat(Var& v, std::string_view text, std::string_view picture);

}  // namespace trev
