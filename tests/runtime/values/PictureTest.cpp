/*
 * Tests Picture, which is built from a picture string such as "N12.2" and then formats values to
 * fixed-width text and reads typed text back as values, for numbers, texts, digit patterns, dates
 * and times. parse gives an optional value, parseEntry also says why an entry was refused, and
 * parseText handles texts. Round-trip loops check that what a picture shows, it takes back. Date
 * and time pictures read names and short forms from the shared locale texts, so the DatePicture
 * fixture puts the default texts back after each test.
 */
#include "runtime/values/Picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "runtime/values/Date.h"
#include "runtime/values/Locale.h"
#include "runtime/values/Strings.h"

namespace trev {
namespace {

Number N(const char* t) { return Number::parse(t); }

TEST(Picture, NumbersShow) {
  // In "N12.2" the 12 is the whole shown width and the 2 the places shown. "-" or "(" lets a sign
  // show, "B" blanks a zero, "_" stops grouping and a leading "0" fills with zeros. A "." after
  // the width makes "." the grouping mark and "," the decimal mark.
  struct Case {
    const char* pic;
    const char* value;
    const char* shown;
  } cases[] = {
      {"N12.2", "20448.52", "   20,448.52"},
      {"@N-10.2", "-305.785125", "   -305.79"},  // half away from zero
      {"N-13.2B", "-305.79", "      -305.79"},
      {"N13.2B", "0", "             "},
      {"N5.2B", "0.004", "     "},   // zero once rounded to what shows
      {"N-5.2", "-0.001", " 0.00"},  // no "-0.00"
      {"N4B", "91", "  91"},
      {"n3", "7", "  7"},
      {"n3", "1000", "###"},
      {"N4", "1000", "1000"},  // grouping gives way: "1,000" would not fit 4
      {"N4", "9999", "9999"},
      {"N5", "10000", "10000"},
      {"N6", "10000", "10,000"},
      {"N_6", "1000", "  1000"},  // "_": no grouping
      {"N6_", "1000", "  1000"},
      {"N-6", "-1", "    -1"},
      {"N6", "-5", "    -5"},  // a sign is never hidden
      {"N04", "3", "0003"},
      {"N02", "3", "03"},
      {"N05", "-3", "-0003"},
      {"N(14.2)", "-15", "       (15.00)"},
      {"N(14.2)", "15", "        15.00 "},
      {"N(14.2)B", "0", "              "},
      {"N9.4B", "0.015", "   0.0150"},
      {"N12.,2", "20448.52", "   20.448,52"},  // "." grouping makes "," the decimal mark
      {"N-12.3", "-83.333", "     -83.333"},
      {"@n-15.3", "1.125", "          1.125"},
      {"N10.2", "1234567.891", "1234567.89"},
      {"N9.2", "1234567.891", "#########"},  // too wide even without grouping
      {"N_10.2", "1234567.891", "1234567.89"},
      {"N14.2", "1234567.125", "  1,234,567.13"},
      {"n-14.2", "-1234567.125", " -1,234,567.13"},
      {"N12", "1234567", "   1,234,567"},
      {"N3.1", "99.96", "###"},  // rounding carries into a digit too many
  };
  // Zero is tested after rounding, so 0.004 under "N5.2B" is blank and -0.001 loses its sign. When
  // the grouped text does not fit, grouping is dropped: 1000 under "N4" gives "1000". When even
  // that is too wide, the whole width is '#': 99.96 under "N3.1" rounds to "100.0", which is 5
  // wide.
  for (const auto& c : cases) EXPECT_EQ(Picture(c.pic).format(N(c.value)), c.shown) << c.pic << " " << c.value;
}

TEST(Picture, NumbersAreEnteredBack) {
  struct Case {
    const char* pic;
    const char* text;
    // An empty optional means the entry is refused.
    std::optional<const char*> value;
  } cases[] = {
      {"N12.2", "20,448.52", "20448.52"},
      {"N12.2", "  1234.5 ", "1234.5"},
      {"N12.2", "", "0"},
      {"N12.2", "12.345", "12.345"},  // more places than shown: the model keeps them
      {"N12.2", "abc", std::nullopt},
      {"N12.2", "-5", std::nullopt},
      {"N12.2", "1.2.3", std::nullopt},
      {"N-12.2", "-5", "-5"},
      {"N-12.2", "5-", "-5"},
      {"N-12.2", "--5", std::nullopt},
      {"N(14.2)", "(15.00)", "-15"},
      {"N12.,2", "20.448,52", "20448.52"},
      {"N12.,2", "1,5", "1.5"},
      {"N3", "999", "999"},
      {"N3", "1000", std::nullopt},
      {"N04", "0003", "3"},
      {"N_6", "1,000", "1000"},  // typed grouping is taken even where none shows
  };
  // An empty entry is 0, places past the picture's are kept, and a sign is taken only when the
  // picture shows one. 1000 under "N3" has too many whole digits and is refused.
  for (const auto& c : cases) {
    auto v = Picture(c.pic).parse(c.text);
    if (!c.value) {
      EXPECT_FALSE(v.has_value()) << c.pic << " \"" << c.text << "\" gave " << v->text();
    } else {
      ASSERT_TRUE(v.has_value()) << c.pic << " \"" << c.text << "\"";
      EXPECT_EQ(*v, N(*c.value)) << c.pic << " \"" << c.text << "\"";
    }
  }
  // what a picture shows, it takes back
  for (const char* pic : {"N12.2", "N-13.2B", "N(14.2)", "N12.,2", "N04", "N_10.3", "n-14.2"})
    for (const char* v : {"0", "1", "-1", "999.5", "-4321.25", "1234567.89"}) {
      Picture p(pic);
      std::string shown = p.format(N(v));
      // '#' text carries no value, and a negative under a picture with no sign would be refused,
      // so neither is read back.
      if (shown.find('#') != std::string::npos || (!p.allowsSign() && v[0] == '-')) continue;
      auto back = p.parse(shown);
      ASSERT_TRUE(back.has_value()) << pic << " \"" << shown << "\"";
      // Format rounds, so the text gives back the rounded value: 999.5 under "N04" shows "1000"
      // and is read back as 1000.
      EXPECT_EQ(*back, N(v).round(p.places())) << pic << " \"" << shown << "\"";
    }
}

// A refused entry says why; a comma that does not group three digits before the point is
// never dropped ("100,00" must not become 10,000.00), and the entry as meant is offered.
TEST(Picture, RefusedEntriesSayWhy) {
  using F = Picture::Fault;
  // meant is the entry rewritten with the comma taken as the decimal mark, given only for
  // DecimalComma. The other marks and blanks are dropped, and the picture's own mark is used:
  // "1,234,5" gives "1234.5", and "1.5" under "N12.,2" gives "1,5".
  struct Case {
    const char* pic;
    const char* text;
    F fault;
    const char* meant;
  } cases[] = {
      {"N12.2", "1,234.50", F::None, ""},
      {"N12.2", "12,345,678", F::None, ""},
      {"N12.2", "1,234", F::None, ""},
      {"N12.2", "  999,999.99 ", F::None, ""},
      {"N12.2", "100,00", F::DecimalComma, "100.00"},
      {"N12.2", "1,5", F::DecimalComma, "1.5"},
      {"N12.2", "12,34", F::DecimalComma, "12.34"},
      {"N12.2", "1,2345", F::DecimalComma, "1.2345"},
      {"N12.2", "1234,567", F::DecimalComma, "1234.567"},  // a first group of four is no grouping
      {"N12.2", "1,234,5", F::DecimalComma, "1234.5"},
      {"N12.2", "1,23,456", F::DecimalComma, "123.456"},
      {"N12.2", "1.234,56", F::DecimalComma, "1234.56"},  // a comma after the point
      {"N12.2", ",5", F::DecimalComma, ".5"},
      {"N12.2", "1 234,5", F::DecimalComma, "1234.5"},
      {"N-12.2", "-1,5", F::DecimalComma, "-1.5"},
      {"N_10.2", "100,00", F::DecimalComma, "100.00"},
      {"N12.,2", "1.5", F::DecimalComma, "1,5"},
      {"N12.,2", "20.448,52", F::None, ""},
      {"N12.2", "-5", F::Sign, ""},
      {"N12.2", "5-", F::Sign, ""},
      {"N12.2", "(5)", F::Sign, ""},
      {"N-12.2", "-5", F::None, ""},
      {"N4B", "10000", F::TooLarge, ""},
      {"N5.2B", "100", F::TooLarge, ""},
      {"N-5", "-10000", F::TooLarge, ""},
      {"N4B", "99999999999999999999999999999999999999999", F::TooLarge, ""},
      {"N12.2", "abc", F::NotValid, ""},
      {"N12.2", "1.2.3", F::NotValid, ""},
      {"N12.2", "+5", F::NotValid, ""},
      {"N12.2", "1e5", F::NotValid, ""},
      {"N12.2", "--5", F::NotValid, ""},
      {"D6", "31/02/2020", F::NotValid, ""},
      {"@P###-####P", "12345678", F::TooLarge, ""},
      {"N4.3", "", F::TooLarge, ""},  // a blank entry is 0, and "0.000" is 5 wide
      {"N4.3B", "", F::None, ""},
      {"N12.2", "", F::None, ""},
  };
  // A comma is taken as grouping only when the first group has one to three digits, each later
  // group before the point has exactly three, and no comma comes after the point. "1,23,456" fails
  // on "23", and "1234,567" fails on its first group of four.
  for (const auto& c : cases) {
    Picture::Entry e = Picture(c.pic).parseEntry(c.text);
    EXPECT_EQ(e.fault, c.fault) << c.pic << " \"" << c.text << "\"";
    // A value is given exactly when there is no fault, so a caller can test either one.
    EXPECT_EQ(e.value.has_value(), c.fault == F::None) << c.pic << " \"" << c.text << "\"";
    EXPECT_EQ(e.meant, c.meant) << c.pic << " \"" << c.text << "\"";
    EXPECT_EQ(Picture(c.pic).parse(c.text).has_value(), c.fault == F::None) << "parse and parseEntry agree";
  }
  // Commas that group are dropped, not read as marks, so every digit of the entry is kept.
  EXPECT_EQ(*Picture("N12.2").parseEntry("12,345,678").value, Number(12345678));
}

TEST(Picture, TextsAndPatterns) {
  EXPECT_EQ(Picture("s4").format("123456"), "1234");
  EXPECT_EQ(Picture("@s6").format("ab"), "ab    ");
  // Each two-byte sequence counts as one character, so eight bytes are four characters, and these
  // are cut to three.
  EXPECT_EQ(Picture("s3").format("\xC3\xAA\xC3\xAA\xC3\xAA\xC3\xAA"),
            "\xC3\xAA\xC3\xAA\xC3\xAA");  // characters, not bytes
  EXPECT_EQ(Picture("s2b").format("7"), "7 ");
  EXPECT_EQ(*Picture("s4").parseText("123456"), "1234");
  // The slots "<<<#" take up to four digits padded with blanks. Five digits overflow the whole
  // 9-wide field to '#' rather than pushing the literal text aside.
  EXPECT_EQ(Picture("pPage <<<#p").format(3), "Page    3");
  EXPECT_EQ(Picture("pPage <<<#p").format(1234), "Page 1234");
  EXPECT_EQ(Picture("pPage <<<#p").format(0), "Page    0");
  EXPECT_EQ(Picture("pPage <<<#p").format(12345), "#########");
  // '#' slots in a P pattern are filled with zeros, so 1234 in seven slots shows as "000-1234".
  EXPECT_EQ(Picture("@P###-####P").format(5551234), "555-1234");
  EXPECT_EQ(Picture("@P###-####P").format(1234), "000-1234");
  EXPECT_EQ(*Picture("@P###-####P").parse("555-1234"), Number(5551234));
  EXPECT_EQ(Picture("E12.3").format(N("12345.678")), "   1.235e+04");
  EXPECT_EQ(*Picture("E12.3").parse("1.5e3"), Number(1500));
  // The expected text is 70 zeros with the first two replaced by "55", giving 1.55 followed by 68
  // zeros and the exponent, right-aligned in 80.
  EXPECT_EQ(Picture("E80.70").format(155000), "    1." + std::string(70, '0').replace(0, 2, "55") + "e+05");
  EXPECT_EQ(Picture("E60.70").format(155000), std::string(60, '#'));  // 77 wide: never cut
  // Each of these, from an empty picture to "p###" with no closing letter, is refused when the
  // Picture is built, not later when it formats.
  for (const char* bad : {"", "@", "X5", "N", "N-", "D99", "T9", "S", "N5.5", "N12..2", "N5Q", "p###"})
    EXPECT_THROW(Picture{bad}, ValueError) << bad;
}

class DatePicture : public ::testing::Test {
 protected:
  // The locale texts are shared, so resetting them to a default LocaleTexts keeps one test's names
  // and forms from reaching the next.
  void TearDown() override { setLocaleTexts(LocaleTexts{}); }
};

// A pattern's shown text enters back as its value, literal digits and all.
TEST(Picture, PatternsEnterWhatTheyShow) {
  // A value of -1 means the entry must be refused.
  struct Case {
    const char* pic;
    const char* text;
    long long value;
  } cases[] = {
      {"P+27 ## ### ####P", "+27 12 345 6789", 123456789},
      {"P+27 ## ### ####P", "0123456789", 123456789},  // digits alone, as typed
      {"P4#P", "40", 0},
      {"P4#P", "47", 7},
      {"pPage <<<#p", "Page    3", 3},
      {"@P###-####P", "555-1234", 5551234},
      {"P+27 ## ### ####P", "+28 12 345 6789", -1},  // the shape is the pattern's but a literal is not
      {"P4#P", "4x", -1},
  };
  // Only the slots' digits make the value. The literal "27" of "+27" is left out of 123456789, and
  // "40" under "P4#P" gives 0. A typed literal that differs, such as "+28" or "4x", refuses the
  // entry.
  for (const auto& c : cases) {
    auto v = Picture(c.pic).parse(c.text);
    if (c.value < 0)
      EXPECT_FALSE(v.has_value()) << c.pic << " " << c.text;
    else
      EXPECT_EQ(v.value_or(Number(-1)), Number(c.value)) << c.pic << " " << c.text;
  }
}

TEST_F(DatePicture, DatesShow) {
  // Day number 4 shows as 01/01/1801. Day 0 shows blank under "D6" even without "B".
  EXPECT_EQ(Picture("d6").format(4), "01/01/1801");
  EXPECT_EQ(Picture("@d06").format(DATE(4, 7, 1965)), "07/04/1965");
  EXPECT_EQ(Picture("D6B").format(0), "          ");
  EXPECT_EQ(Picture("D6").format(0), "          ");  // 0 is a blank date
  // "D4" is 18 wide, the width of "September 30, 2020", so CLIP removes the trailing blanks of a
  // shorter month.
  EXPECT_EQ(CLIP(Picture("D4").format(DATE(3, 15, 2020))), "March 15, 2020");
  EXPECT_EQ(Picture("D4").width(), 18);  // "September 30, 2020"
  EXPECT_EQ(Picture("D17").format(DATE(3, 5, 2020)), "05/03/2020");
  EXPECT_EQ(Picture("D2").format(DATE(3, 5, 2020)), "03/05/2020");
  EXPECT_EQ(Picture("D8").format(DATE(3, 5, 2020)), "05 Mar 2020");
  EXPECT_EQ(Picture("D12").format(DATE(3, 5, 2020)), "20200305");
}

TEST_F(DatePicture, NamesAndShortFormsComeFromTheLocale) {
  LocaleTexts af;
  af.monthNames = {"Januarie", "Februarie", "Maart",     "April",   "Mei",      "Junie",
                   "Julie",    "Augustus",  "September", "Oktober", "November", "Desember"};
  af.shortMonthNames = {"Jan", "Feb", "Mrt", "Apr", "Mei", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Des"};
  af.shortDate = "yyyy/MM/dd";
  af.shortTime = "HH'h'mm";
  setLocaleTexts(af);
  EXPECT_EQ(CLIP(Picture("D4").format(DATE(3, 15, 2020))), "Maart 15, 2020");
  EXPECT_EQ(Picture("D17").format(DATE(3, 5, 2020)), "2020/03/05");
  // A time is hundredths of a second since midnight plus one, so 14:05 is 5070000 + 1. In
  // "HH'h'mm" the quoted h is a literal.
  EXPECT_EQ(Picture("T7").format((14 * 3600 + 5 * 60) * 100 + 1), "14h05");
  EXPECT_EQ(*Picture("D4").parse("Maart 15, 2020"), Number(DATE(3, 15, 2020)));
  EXPECT_EQ(*Picture("D8").parse("05 Mrt 2020"), Number(DATE(3, 5, 2020)));
  // Once the locale names are set, the English month name is no longer accepted.
  EXPECT_FALSE(Picture("D4").parse("March 15, 2020").has_value());
}

TEST_F(DatePicture, LocaleFileSetsNamesAndFormats) {
  std::string good = ::testing::TempDir() + "trev-afr.env";
  // Keys match whatever their case, blanks around "=" and commas are trimmed, ';' lines are
  // comments, and CRLF line ends are accepted.
  std::ofstream(good) << "; Afrikaans\r\n"
                         "monthnames=Januarie,Februarie,Maart,April,Mei,Junie,Julie,Augustus,September,Oktober,"
                         "November,Desember\r\n"
                         "DayNames = Sondag, Maandag, Dinsdag, Woensdag, Donderdag, Vrydag, Saterdag\r\n"
                         "ShortDate=yyyy/MM/dd\r\n";
  ASSERT_TRUE(LOCALE(good));
  EXPECT_EQ(CLIP(Picture("D4").format(DATE(3, 15, 2020))), "Maart 15, 2020");
  EXPECT_EQ(Picture("D17").format(DATE(3, 5, 2020)), "2020/03/05");
  EXPECT_EQ(localeTexts().dayNames[4], "Donderdag");
  // Keys absent from the file leave the default texts in place.
  EXPECT_EQ(localeTexts().shortMonthNames[2], "Mar");  // not in the file: the default

  std::string broken = ::testing::TempDir() + "trev-broken.env";
  std::ofstream(broken) << "MonthNames=Jan,Feb\n";
  EXPECT_FALSE(LOCALE(broken));
  EXPECT_FALSE(LOCALE(::testing::TempDir() + "no-such.env"));
  EXPECT_EQ(localeTexts().monthNames[2], "Maart");  // a refused file changes nothing
  std::remove(good.c_str());
  std::remove(broken.c_str());
}

TEST_F(DatePicture, DatesAreEnteredBack) {
  struct Case {
    const char* pic;
    const char* text;
    // -1 means the entry must be refused. 0 is what an empty entry gives.
    LONG day;
  } cases[] = {
      {"d6", "07/04/1965", DATE(4, 7, 1965)},
      {"d6", "7/4/1965", DATE(4, 7, 1965)},
      {"d6", "", 0},
      {"d6", "31/02/2020", -1},
      {"d6", "abc", -1},
      {"d6", "01/13/2020", -1},
      {"d6", "1/1/1800", -1},
      {"d6", "07/04", -1},
      {"D4", "March 15, 2020", DATE(3, 15, 2020)},
      {"D4", "march 15, 2020", DATE(3, 15, 2020)},
      {"D12", "20200315", DATE(3, 15, 2020)},
      {"D5", "15/03/20", DATE(3, 15, 2020)},
      {"D5", "15/03/75", DATE(3, 15, 1975)},
  };
  // "31/02/2020" is refused as a date that does not exist, not clamped. "1/1/1800" comes before
  // the first day shown above. "D5" reads a two-digit year, with 20 giving 2020 and 75 giving
  // 1975.
  for (const auto& c : cases) {
    auto v = Picture(c.pic).parse(c.text);
    if (c.day < 0)
      EXPECT_FALSE(v.has_value()) << c.pic << " " << c.text;
    else
      EXPECT_EQ(v.value_or(Number(-1)), Number(c.day)) << c.pic << " " << c.text;
  }
  // Stepping 97 days from day 4 lands on varied days of the month, months and years, and each date
  // picture must read its own text back to the same day.
  for (const char* pic : {"D2", "D4", "D6", "D8", "D10", "D12", "D17", "D18"})
    for (LONG d = 4; d < 146100; d += 97) {
      Picture p(pic);
      auto back = p.parse(p.format(d));
      ASSERT_TRUE(back.has_value()) << pic << " " << p.format(d);
      ASSERT_EQ(*back, Number(d)) << pic << " " << p.format(d);
    }
}

TEST_F(DatePicture, TimesShowAndAreEnteredBack) {
  // 14:05:09 in hundredths, plus the one that keeps a time apart from the blank 0.
  LONG t = (14 * 3600 + 5 * 60 + 9) * 100 + 1;
  EXPECT_EQ(CLIP(Picture("T3").format(t)), "2:05PM");
  EXPECT_EQ(CLIP(Picture("T3").format(1)), "12:00AM");
  EXPECT_EQ(Picture("T1").format(t), "14:05");
  EXPECT_EQ(Picture("T4").format(t), "14:05:09");
  EXPECT_EQ(Picture("T7").format(t), "14:05");
  EXPECT_EQ(Picture("T1").format(0), "     ");
  struct Case {
    const char* pic;
    const char* text;
    // -1 means refused. "13:00PM" is refused because a 12-hour picture takes no hour past 12.
    LONG value;
  } cases[] = {
      {"T3", "2:05PM", (14 * 3600 + 5 * 60) * 100 + 1},
      {"T3", "12:30 am", 30 * 6000 + 1},
      {"T4", "14:05:09", t},
      {"T1", "1405", (14 * 3600 + 5 * 60) * 100 + 1},
      {"T1", "", 0},
      {"T1", "25:00", -1},
      {"T1", "12:60", -1},
      {"T3", "13:00PM", -1},
      {"T1", "noon", -1},
  };
  // "12:30 am" is taken in lower case with a blank before the suffix, and gives 30 minutes of 6000
  // hundredths plus one.
  for (const auto& c : cases) {
    auto v = Picture(c.pic).parse(c.text);
    if (c.value < 0)
      EXPECT_FALSE(v.has_value()) << c.pic << " " << c.text;
    else
      EXPECT_EQ(v.value_or(Number(-1)), Number(c.value)) << c.pic << " " << c.text;
  }
}

// Dates and times at the ends of what they hold: never wrapped round, never cut.
TEST_F(DatePicture, EdgesShowAsTooWide) {
  const std::string lastDay = std::to_string(DATE(12, 31, 9999));
  // The first day past what a date picture can show, which must never wrap round to a four-digit
  // year.
  const std::string dayAfter = std::to_string(DATE(12, 31, 9999) + 1);
  struct Case {
    const char* pic;
    std::string value;
    const char* shown;
  } cases[] = {
      {"D6", lastDay, "31/12/9999"},
      {"D6", dayAfter, "##########"},  // 01/01/10000 must not show as 01/01/1000
      {"D12", dayAfter, "########"},
      {"D6", "3000001", "##########"},
      {"D6", "2147483648", "##########"},
      {"D6", "100000000000000000000000000000000000000000", "##########"},
      {"D6", "-5", "          "},
      {"T4", "2147483647", "13:13:56"},  // hundredths wrap round the day, as any time past midnight
      {"T4", "2147483648", "########"},
      {"T1", "4294967297", "#####"},  // 2^32 + 1 would wrap to a time of 00:00
      {"T1", "100000000000000000000000000000000000000000", "#####"},
      {"T1", "-2147483648", "     "},
  };
  // Values too large for a date, up to 42 digits, show '#' of the width, and negatives show blank
  // like 0. A time wraps round the day up to 2147483647 but shows '#' from 2147483648 up.
  for (const auto& c : cases) EXPECT_EQ(Picture(c.pic).format(N(c.value.c_str())), c.shown) << c.pic << " " << c.value;
}

}  // namespace
}  // namespace trev
