/*
 * Implements Number, an exact rational in two forms: a small one with numerator and denominator as
 * 128-bit integers in lowest terms, the denominator positive and both below 2^125, and a big one
 * holding a boost cpp_rational. NumberOps does the arithmetic: each operation first tries the
 * small form with overflow-checked builtins and falls back to big rationals when a step would
 * overflow, and make() turns every big result that fits back into the small form. Rounding,
 * cutting and text all scale by a power of ten and then divide with truncation.
 */
#include "runtime/values/Number.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <cstdio>

namespace trev {

namespace mp = boost::multiprecision;
using u128 = unsigned __int128;
using i128 = __int128;

// Built once in make() and never changed afterwards; each operation produces a new one.
struct Number::Big {
  mp::cpp_rational v;
};

namespace {

// Small values stay below 2^125 so that negation, doubling and one carry never overflow.
constexpr i128 kLimit = static_cast<i128>(1) << 125;

// Negates in unsigned arithmetic, so the most negative i128 gives 2^127 instead of overflowing.
inline u128 uabs(i128 v) { return v < 0 ? static_cast<u128>(0) - static_cast<u128>(v) : static_cast<u128>(v); }

// Only called with a nonzero value, since the builtin has no answer for zero.
inline int ctz128(u128 v) {
  auto lo = static_cast<std::uint64_t>(v);
  if (lo) return __builtin_ctzll(lo);
  return 64 + __builtin_ctzll(static_cast<std::uint64_t>(v >> 64));
}

// Binary gcd: the common factor of two comes out first and goes back at the end, and the odd parts
// shrink by subtraction. For 12 and 18: shift 1, x becomes 3, y goes 9, 6, 3, 0, giving 3 << 1 =
// 6. A zero argument gives the other one.
u128 gcd128(u128 a, u128 b) {
  if (a == 0) return b;
  if (b == 0) return a;
  // Both fit 64 bits most of the time: let the hardware do it.
  if ((a >> 64) == 0 && (b >> 64) == 0) {
    std::uint64_t x = static_cast<std::uint64_t>(a), y = static_cast<std::uint64_t>(b);
    int shift = __builtin_ctzll(x | y);
    x >>= __builtin_ctzll(x);
    while (y) {
      y >>= __builtin_ctzll(y);
      if (x > y) std::swap(x, y);
      y -= x;
    }
    return static_cast<u128>(x) << shift;
  }
  int shift = ctz128(a | b);
  a >>= ctz128(a);
  while (b) {
    b >>= ctz128(b);
    if (a > b) std::swap(a, b);
    b -= a;
  }
  return a << shift;
}

// Built from the two 64-bit halves of the magnitude and negated afterwards, so the most negative
// value converts too.
mp::cpp_int toBig(i128 v) {
  u128 a = uabs(v);
  mp::cpp_int r = static_cast<std::uint64_t>(a >> 64);
  r <<= 64;
  r += static_cast<std::uint64_t>(a);
  return v < 0 ? mp::cpp_int(-r) : r;
}

// Zero is answered first because it has no most significant bit; otherwise true means the
// magnitude is below 2^125.
bool fitsSmall(const mp::cpp_int& v) {
  if (v == 0) return true;
  return mp::msb(mp::abs(v)) < 125;
}

// Reassembles the magnitude from its low and high 64 bits and puts the sign back.
i128 fromBig(const mp::cpp_int& v) {  // caller checked fitsSmall
  mp::cpp_int a = mp::abs(v);
  std::uint64_t lo = static_cast<std::uint64_t>(a & mp::cpp_int(~static_cast<std::uint64_t>(0)));
  std::uint64_t hi = static_cast<std::uint64_t>(a >> 64);
  i128 r = static_cast<i128>((static_cast<u128>(hi) << 64) | lo);
  return v < 0 ? -r : r;
}

// Callers pass at most 37, well inside what an i128 holds.
i128 pow10i(int n) {
  i128 r = 1;
  for (int i = 0; i < n; ++i) r *= 10;
  return r;
}

mp::cpp_int pow10Big(int n) { return mp::pow(mp::cpp_int(10), static_cast<unsigned>(n)); }

// Digits are written from the end of the buffer; 48 bytes hold the 39 digits and sign of any i128.
std::string digitsOf(i128 v) {
  if (v == 0) return "0";
  u128 a = uabs(v);
  char buf[48];
  int p = 48;
  while (a) {
    buf[--p] = static_cast<char>('0' + static_cast<int>(a % 10));
    a /= 10;
  }
  if (v < 0) buf[--p] = '-';
  return std::string(buf + p, 48 - p);
}

}  // namespace

// Reads and builds the fields of Number directly; every Number it returns is either big or keeps
// the small-form rules.
struct NumberOps {
  static Number small(i128 n, i128 d) {  // d > 0, lowest terms, within the limit
    Number r;
    r.n_ = n;
    r.d_ = d;
    return r;
  }
  // A cpp_rational is kept in lowest terms with a positive denominator, so when both parts fit,
  // the small form needs no further reduction.
  static Number make(mp::cpp_rational v) {
    const mp::cpp_int& num = mp::numerator(v);
    const mp::cpp_int& den = mp::denominator(v);
    if (fitsSmall(num) && fitsSmall(den)) return small(fromBig(num), fromBig(den));
    Number r;
    r.big_ = std::make_shared<const Number::Big>(Number::Big{std::move(v)});
    return r;
  }
  // n/d with d != 0, any terms, any size within 128 bits
  static Number reduce(i128 n, i128 d) {
    // The sign moves to the numerator; negating the most negative i128 would overflow, so that
    // case goes through the big form. For example 6/-4 becomes -6/4 and then -3/2.
    if (d < 0) {
      if (n == std::numeric_limits<i128>::min() || d == std::numeric_limits<i128>::min())
        return make(mp::cpp_rational(toBig(n), toBig(d)));
      n = -n;
      d = -d;
    }
    // When n is zero the gcd is d itself, so any 0/d comes out as 0/1.
    u128 g = gcd128(uabs(n), static_cast<u128>(d));
    if (g > 1) {
      n /= static_cast<i128>(g);
      d /= static_cast<i128>(g);
    }
    // A reduced part can still be at or above the limit; such a value becomes big.
    if (n >= kLimit || n <= -kLimit || d >= kLimit) return make(mp::cpp_rational(toBig(n), toBig(d)));
    return small(n, d);
  }
  static mp::cpp_rational big(const Number& a) {
    if (a.big_) return a.big_->v;
    return mp::cpp_rational(toBig(a.n_), toBig(a.d_));
  }
  static bool isSmall(const Number& a) { return !a.big_; }
  static i128 n(const Number& a) { return a.n_; }
  static i128 d(const Number& a) { return a.d_; }

  static Number add(const Number& a, const Number& b) {
    if (isSmall(a) && isSmall(b)) {
      // Same denominator: only the numerators are added, but the sum may share a factor with it
      // (1/4 + 1/4 = 2/4), so reduce runs unless the denominator is 1.
      if (a.d_ == b.d_) {
        i128 s;
        if (!__builtin_add_overflow(a.n_, b.n_, &s)) return a.d_ == 1 ? checkedInt(s) : reduce(s, a.d_);
      } else {
        // Different denominators meet at their least common multiple: for 1/6 + 1/4, g is 2, x is
        // 2, y is 3, and the result is 5/12. Any overflow falls through to big arithmetic.
        i128 g = static_cast<i128>(gcd128(static_cast<u128>(a.d_), static_cast<u128>(b.d_)));
        i128 da = a.d_ / g, db = b.d_ / g, x, y, s, den;
        if (!__builtin_mul_overflow(a.n_, db, &x) && !__builtin_mul_overflow(b.n_, da, &y) &&
            !__builtin_add_overflow(x, y, &s) && !__builtin_mul_overflow(a.d_, db, &den))
          return reduce(s, den);
      }
    }
    return make(big(a) + big(b));
  }
  // An integer result, big only when it reaches the limit.
  static Number checkedInt(i128 v) {
    if (v >= kLimit || v <= -kLimit) return make(mp::cpp_rational(toBig(v)));
    return small(v, 1);
  }
  static Number mul(const Number& a, const Number& b) {
    if (isSmall(a) && isSmall(b)) {
      if (a.d_ == 1 && b.d_ == 1) {
        i128 p;
        if (!__builtin_mul_overflow(a.n_, b.n_, &p)) return checkedInt(p);
      } else {
        // Cross-cancelling before multiplying keeps the result in lowest terms, since both
        // operands are: 2/3 * 9/4 gives g1 = 2, g2 = 3 and then 3/2 with no further gcd. A zero
        // numerator cancels the other denominator, giving 0/1.
        i128 g1 = static_cast<i128>(gcd128(uabs(a.n_), static_cast<u128>(b.d_)));
        i128 g2 = static_cast<i128>(gcd128(uabs(b.n_), static_cast<u128>(a.d_)));
        if (g1 == 0) g1 = 1;
        if (g2 == 0) g2 = 1;
        i128 num, den;
        if (!__builtin_mul_overflow(a.n_ / g1, b.n_ / g2, &num) &&
            !__builtin_mul_overflow(a.d_ / g2, b.d_ / g1, &den)) {
          if (num < kLimit && num > -kLimit && den < kLimit) return small(num, den);
          return make(mp::cpp_rational(toBig(num), toBig(den)));
        }
      }
    }
    return make(big(a) * big(b));
  }
  static Number reciprocal(const Number& a) {
    if (a.sign() == 0) throw DivideByZero("division by zero");
    // Swapping the parts keeps lowest terms and the limit; the sign moves along so the denominator
    // stays positive, as -2/3 becomes -3/2.
    if (isSmall(a)) return a.n_ < 0 ? small(-a.d_, -a.n_) : small(a.d_, a.n_);
    return make(1 / a.big_->v);
  }
  // value * 10^places as quotient and remainder of a truncating division, in big integers
  static void scaledBig(const Number& a, int places, mp::cpp_int& q, mp::cpp_int& r, mp::cpp_int& den) {
    // Negative places divide instead, so places -1 gives the value over 10. divide_qr truncates
    // towards zero and leaves the remainder with the numerator's sign, which floor() reads.
    mp::cpp_rational v = big(a);
    mp::cpp_int num = mp::numerator(v);
    den = mp::denominator(v);
    if (places >= 0)
      num *= pow10Big(places);
    else
      den *= pow10Big(-places);
    mp::divide_qr(num, den, q, r);
  }
  // The scaled value cut or rounded, as a big integer (always succeeds)
  static mp::cpp_int scaled(const Number& a, int places, bool round) {
    // Fast path while the value times 10^places fits an i128. Rounding is half away from zero: 1/8
    // at 2 places gives m = 100, q = 12, r = 4, and 2 * 4 >= 8 makes 13; -1/8 gives -13.
    if (isSmall(a) && places >= 0 && places <= 36) {
      i128 m;
      if (!__builtin_mul_overflow(a.n_, pow10i(places), &m)) {
        i128 q = m / a.d_, r = m % a.d_;
        if (round && uabs(r) * 2 >= static_cast<u128>(a.d_)) q += (m < 0 ? -1 : 1);
        return toBig(q);
      }
    }
    mp::cpp_int q, r, den;
    scaledBig(a, places, q, r, den);
    if (round && mp::abs(r) * 2 >= den) q += (r < 0 ? -1 : 1);
    return q;
  }
  static std::optional<i128> scaledSmall(const Number& a, int places, bool round) {
    if (isSmall(a) && places >= 0 && places <= 36) {
      i128 m;
      if (!__builtin_mul_overflow(a.n_, pow10i(places), &m)) {
        i128 q = m / a.d_, r = m % a.d_;
        if (round && uabs(r) * 2 >= static_cast<u128>(a.d_)) q += (m < 0 ? -1 : 1);
        return q;
      }
    }
    // The big result is accepted only while |q| + 1 is below 2^126; the added one keeps msb away
    // from zero.
    mp::cpp_int q = scaled(a, places, round);
    if (mp::msb(mp::abs(q) + 1) >= 126) return std::nullopt;
    return fromBig(q);
  }
  // Turns an integer q scaled by 10^places back into a value: q * 10^-places when places is not
  // positive, else q / 10^places reduced, as 125 at 3 places becomes 1/8.
  static Number fromScaledBig(const mp::cpp_int& q, int places) {
    if (places <= 0) return make(mp::cpp_rational(q * pow10Big(-places)));
    if (fitsSmall(q) && places <= 37) return reduce(fromBig(q), pow10i(places));
    return make(mp::cpp_rational(q, pow10Big(places)));
  }
};

Number Number::fromScaled(__int128 scaled, int places) {
  // Places above 38 are refused, and 38 itself goes through the big form. For example 1250 at 2
  // places reduces to 25/2.
  if (places < 0 || places > 38) throw ValueError("places out of range");
  if (scaled == 0) return Number();
  if (places <= 37) return NumberOps::reduce(scaled, pow10i(places));
  return NumberOps::make(mp::cpp_rational(toBig(scaled), pow10Big(places)));
}

Number Number::ratio(long long num, long long den) {
  // Any long long fits an i128, so reduce also handles a negative denominator.
  if (den == 0) throw DivideByZero("division by zero");
  return NumberOps::reduce(num, den);
}

Number Number::fromDouble(double v) {
  if (!std::isfinite(v)) throw ValueError("not a finite number");
  // Negative zero compares equal to zero as well, so it comes back as plain zero.
  if (v == 0) return Number();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", v);  // 15 significant digits, correctly rounded
  // "-d.dddddddddddddde+XX"
  std::string_view s(buf);
  bool neg = s[0] == '-';
  if (neg) s.remove_prefix(1);
  auto e = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e))
    if (c != '.') digits += c;
  // The mantissa has 14 digits after the point, so its 15 digits read as an integer need the
  // exponent lowered by 14: 0.1 prints as 1.00000000000000e-01, m is 10^14, exp is -15, and the
  // result reduces to 1/10.
  int exp = std::atoi(std::string(s.substr(e + 1)).c_str()) - 14;
  i128 m = 0;
  for (char c : digits) m = m * 10 + (c - '0');
  if (neg) m = -m;
  // Large magnitudes multiply by a power of ten; tiny ones needing more than 37 places go straight
  // to the big form.
  if (exp >= 0) return NumberOps::mul(Number::fromScaled(m, 0), power(Number(10), exp));
  if (-exp <= 37) return Number::fromScaled(m, -exp);
  return NumberOps::make(mp::cpp_rational(toBig(m), pow10Big(-exp)));
}

std::optional<Number> Number::tryParse(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  bool neg = false;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    neg = t.front() == '-';
    t.remove_prefix(1);
  }
  std::string digits;
  int places = 0, count = 0;
  bool point = false;
  // Leading zeros stay out of digits but are still counted in places and count, so "0.05" gives
  // digits "5" and 2 places, that is 1/20. A second point or any other character, an exponent
  // included, refuses the text.
  for (char c : t) {
    if (c >= '0' && c <= '9') {
      if (!(digits.empty() && c == '0')) digits += c;
      if (point) ++places;
      ++count;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // No digit at all (empty, a sign alone, a point alone) is not a number; all zeros give zero
  // without a sign.
  if (count == 0) return std::nullopt;
  if (digits.empty()) return Number();
  // Up to 36 digits always fit an i128; the integer is divided by 10^places, so "-12.50" becomes
  // -1250 / 100 = -25/2.
  if (digits.size() <= 36) {
    i128 m = 0;
    for (char c : digits) m = m * 10 + (c - '0');
    return Number::fromScaled(neg ? -m : m, 0) / NumberOps::fromScaledBig(1, -places);
  }
  mp::cpp_int m(digits);
  if (neg) m = -m;
  return NumberOps::make(mp::cpp_rational(m, pow10Big(places)));
}

Number Number::parse(std::string_view text) {
  auto v = tryParse(text);
  // The message quotes at most the first 40 characters of the text.
  if (!v) throw ValueError("not a number: \"" + std::string(text.substr(0, 40)) + "\"");
  return *v;
}

double Number::toDouble() const {
  if (!big_) {
    // Both parts below 2^53 convert to double exactly, so one division gives the correctly rounded
    // quotient; other values are converted by boost.
    constexpr i128 exact = static_cast<i128>(1) << 53;
    if (n_ < exact && n_ > -exact && d_ < exact) return static_cast<double>(n_) / static_cast<double>(d_);
  }
  return NumberOps::big(*this).convert_to<double>();
}

// Negative places work on the tens side: round(-1) of 1234.5 scales to 123.45, rounds to 123 and
// comes back as 1230.
Number Number::round(int places) const {
  return NumberOps::fromScaledBig(NumberOps::scaled(*this, places, true), places);
}
Number Number::cut(int places) const {
  return NumberOps::fromScaledBig(NumberOps::scaled(*this, places, false), places);
}

Number Number::floor() const {
  if (!big_) {
    // Truncating division moved down by one for a negative value with a remainder: -7/2 gives -3,
    // then -4.
    i128 q = n_ / d_;
    if (n_ < 0 && n_ % d_ != 0) --q;
    return NumberOps::small(q, 1);
  }
  mp::cpp_int q, r, den;
  NumberOps::scaledBig(*this, 0, q, r, den);
  // The remainder carries the numerator's sign, so a negative one marks a negative non-integer
  // whose truncation is one too high.
  if (r < 0) q -= 1;
  return NumberOps::make(mp::cpp_rational(q));
}

// The value times 10^places as an i128, or nullopt when it is too large for one.
std::optional<__int128> Number::scaledCut(int places) const { return NumberOps::scaledSmall(*this, places, false); }
std::optional<__int128> Number::scaledRound(int places) const { return NumberOps::scaledSmall(*this, places, true); }

bool Number::isInteger() const { return big_ ? mp::denominator(big_->v) == 1 : d_ == 1; }

int Number::sign() const {
  if (big_) return big_->v.sign();
  return n_ < 0 ? -1 : (n_ > 0 ? 1 : 0);
}

std::string Number::text(int places) const {
  std::string d;
  if (auto q = scaledRound(places))
    d = digitsOf(*q);
  else
    d = NumberOps::scaled(*this, places, true).str();
  bool neg = d[0] == '-';
  if (neg) d.erase(0, 1);
  // Zeros are added in front so that at least one digit stands before the point: 1/8 at 3 places
  // gives "125", padded to "0125", then "0.125".
  if (places > 0) {
    if (d.size() <= static_cast<std::size_t>(places)) d.insert(0, places + 1 - d.size(), '0');
    d.insert(d.size() - places, ".");
  }
  // The minus sign goes back only when a nonzero digit remains.
  if (neg && d.find_first_not_of("0.") != std::string::npos) d.insert(0, "-");
  return d;
}

// A denominator made only of twos and fives ends as a decimal after max(twos, fives) places: 3/40
// = 2^3 * 5 needs 3 places, "0.075". Any other factor, as in 1/3, gives 15 places rounded.
std::string Number::text() const {
  mp::cpp_int den = big_ ? mp::denominator(big_->v) : toBig(d_);
  int twos = 0, fives = 0;
  while (den % 2 == 0) den /= 2, ++twos;
  while (den % 5 == 0) den /= 5, ++fives;
  if (den != 1) return text(15);
  return text(std::max(twos, fives));
}

Number Number::operator-() const {
  // Negation stays in the small form because the limit is the same on both sides of zero.
  if (!big_) return NumberOps::small(-n_, d_);
  return NumberOps::make(-big_->v);
}

Number& Number::operator+=(const Number& o) { return *this = NumberOps::add(*this, o); }
Number& Number::operator-=(const Number& o) { return *this = NumberOps::add(*this, -o); }
Number& Number::operator*=(const Number& o) { return *this = NumberOps::mul(*this, o); }
// Division multiplies by the reciprocal, which throws DivideByZero for zero.
Number& Number::operator/=(const Number& o) { return *this = NumberOps::mul(*this, NumberOps::reciprocal(o)); }

Number operator+(const Number& a, const Number& b) { return NumberOps::add(a, b); }
Number operator-(const Number& a, const Number& b) { return NumberOps::add(a, -b); }
Number operator*(const Number& a, const Number& b) { return NumberOps::mul(a, b); }
Number operator/(const Number& a, const Number& b) { return NumberOps::mul(a, NumberOps::reciprocal(b)); }

int compare(const Number& a, const Number& b) {
  if (NumberOps::isSmall(a) && NumberOps::isSmall(b)) {
    i128 an = NumberOps::n(a), ad = NumberOps::d(a), bn = NumberOps::n(b), bd = NumberOps::d(b);
    // Denominators are positive, so cross-multiplying keeps the order; on overflow both sides are
    // compared as big rationals.
    if (ad == bd) return an < bn ? -1 : (an > bn ? 1 : 0);
    i128 x, y;
    if (!__builtin_mul_overflow(an, bd, &x) && !__builtin_mul_overflow(bn, ad, &y)) return x < y ? -1 : (x > y ? 1 : 0);
  }
  return NumberOps::big(a).compare(NumberOps::big(b)) < 0 ? -1 : (NumberOps::big(a) == NumberOps::big(b) ? 0 : 1);
}

bool operator==(const Number& a, const Number& b) { return compare(a, b) == 0; }
std::strong_ordering operator<=>(const Number& a, const Number& b) { return compare(a, b) <=> 0; }

Number power(const Number& base, long exponent) {
  bool invert = exponent < 0;
  // The magnitude is taken in unsigned arithmetic, so the most negative long works too.
  unsigned long e = invert ? 0UL - static_cast<unsigned long>(exponent) : static_cast<unsigned long>(exponent);
  Number result = 1, b = base;
  // Square and multiply: 5 = 101 in binary gives result x, then x^5, with b squared only while
  // bits remain. Exponent 0 gives 1, and zero to a negative exponent throws through the
  // reciprocal.
  while (e) {
    if (e & 1) result *= b;
    e >>= 1;
    if (e) b *= b;
  }
  return invert ? 1 / result : result;
}

}  // namespace trev
