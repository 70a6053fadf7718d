/*
 * Tests Var, which binds to a variable of one of several types (decimal, SHORT, BYTE, fixed
 * string, Date, double, std::string) and reads and stores it as text or as a number. A store that
 * does not fit throws DecimalOverflow and leaves the variable as it was. format and deformat turn
 * a bound value into text, or text back into it, through a picture.
 */
#include "runtime/values/Var.h"

#include <gtest/gtest.h>

#include "runtime/values/Picture.h"

namespace trev {
namespace {

TEST(Var, ReadsAndStoresThroughTheVariable) {
  Dec<7, 2> amount = Number::parse("12.5");
  SHORT count = 3;
  FString<6> unit = "kg";
  Date when = DATE(3, 15, 2020);
  // As a double this is 0.7999999999999999, yet the check below expects the Var to read it as
  // exactly 0.8.
  double ratio = 0.1 + 0.7;
  std::string name = "Koos";

  Var va(amount), vc(count), vu(unit), vw(when), vr(ratio), vn(name);
  EXPECT_EQ(va.type(), VarType::Decimal);
  EXPECT_EQ(va.digits(), 7);
  EXPECT_EQ(va.places(), 2);
  EXPECT_EQ(va.size(), 4);
  EXPECT_EQ(vu.size(), 6);
  EXPECT_EQ(va.text(), "12.50");
  EXPECT_EQ(vu.text(), "kg");
  EXPECT_EQ(vw.number(), Number(DATE(3, 15, 2020)));
  EXPECT_EQ(vr.number(), Number::parse("0.8"));

  // 100 / 60 is 1.666..., and two places keep 1.66: the store cuts rather than rounds.
  va.setNumber(Number(100) / 60);
  EXPECT_EQ(amount.text(), "1.66");
  vc.setText("42");
  EXPECT_EQ(count, 42);
  vu.setText("mile/gallon");
  EXPECT_EQ(unit.view(), "mile/g");
  // A number stored into a std::string becomes its text.
  vn.setNumber(Number::parse("2.25"));
  EXPECT_EQ(name, "2.25");
  vr.setNumber(Number(1) / 4);
  EXPECT_EQ(ratio, 0.25);
  EXPECT_TRUE(Var().isBlank());
  vu.setText("   ");
  EXPECT_TRUE(vu.isBlank());
}

TEST(Var, StoresThatDoNotFitFailAndLeaveTheValue) {
  // Five digits with two places leave three whole digits, so 999.99 is the most it holds and 1000
  // overflows.
  Dec<5, 2> d = 5;
  SHORT s = 7;
  BYTE b = 1;
  Var vd(d), vs(s), vb(b);
  EXPECT_THROW(vd.setNumber(1000), DecimalOverflow);
  EXPECT_EQ(d.text(), "5.00");
  EXPECT_THROW(vs.setNumber(40000), DecimalOverflow);  // never wrapped
  EXPECT_EQ(s, 7);
  EXPECT_THROW(vb.setNumber(-1), DecimalOverflow);
  EXPECT_EQ(b, 1);
  // Only the whole part is kept, so -12.9 stores as -12.
  vs.setNumber(Number::parse("-12.9"));  // the whole part, towards zero
  EXPECT_EQ(s, -12);
}

TEST(Var, FormatAndDeformat) {
  Dec<9, 2> rate = Number::parse("20448.52");
  double real = 0.1 + 0.7;
  // Day number 4 formats as 01/01/1801 under the d6 picture.
  Date day = 4;
  FString<4> code = "123456";
  EXPECT_EQ(format(Var(rate), "N12.2"), "   20,448.52");
  EXPECT_EQ(format(Var(real), "N10.2"), "      0.80");
  EXPECT_EQ(format(Var(day), "d6"), "01/01/1801");
  EXPECT_EQ(format(Var(code), "s4"), "1234");

  Var v(rate);
  // The picture takes the thousands separator and the third decimal, and the store then cuts
  // 1234.567 to 1234.56.
  EXPECT_TRUE(deformat(v, "1,234.567", "N12.2"));
  EXPECT_EQ(rate.text(), "1234.56");  // the store cuts
  EXPECT_FALSE(deformat(v, "abc", "N12.2"));
  EXPECT_FALSE(deformat(v, "-5", "N12.2"));
  // The text has eight whole digits, but DECIMAL(9,2) holds seven, so deformat reports failure and
  // keeps 1234.56.
  EXPECT_FALSE(deformat(v, "12345678.9", "N14.2"));  // fits the picture, not DECIMAL(9,2)
  EXPECT_EQ(rate.text(), "1234.56");
  Var vd(day);
  // d6 reads the day first, so 07/04/1965 is the 7th of April, which is DATE(4, 7, 1965) in DATE's
  // month, day, year order.
  EXPECT_TRUE(deformat(vd, "07/04/1965", "d6"));
  EXPECT_EQ(day.day, DATE(4, 7, 1965));
  // There is no 31st of February: the text is refused and the date stays as it was.
  EXPECT_FALSE(deformat(vd, "31/02/1965", "d6"));
  EXPECT_EQ(day.day, DATE(4, 7, 1965));
  Var vc(code);
  // The s6 picture takes all six characters, and the four-character string keeps the first four.
  EXPECT_TRUE(deformat(vc, "abcdef", "s6"));
  EXPECT_EQ(code.view(), "abcd");
}

}  // namespace
}  // namespace trev
