/*
 * Tests MachReplacementCalculate, which reads one machine's yearly entries from the entries file.
 * For each year it writes back the new-machine price, discount, deflator, the figure in Five,
 * cumulative discounted repairs and depreciation, and a present value. It reports the year with
 * the lowest present value in a MachOptimum. Each test runs in its own temporary folder on a fresh
 * thread, where the helpers create and open the file and add entries inside a LOGOUT ... COMMIT
 * transaction. The machine's rows are read back by the year key as field texts. Failure tests
 * check the MachFailure cause, year and field, that every computed field of the machine ends at 0,
 * and the text of machFailureMessage.
 */
#include "financial/MachReplacementCalc.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <stdlib.h>
#include <boost/multiprecision/cpp_int.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FormVars.h"
#include "core/model/DataModel.h"
#include "runtime/data/FileTransaction.h"

namespace trev {
namespace {

using test::num;

// The defaults are the worked example: price 10000, salvage 1000, life 3, method 2 (straight line
// below), a medium-term rate of 25 %, and no inflation or tax.
struct Machine {
  const char* price = "10000.00";
  const char* salvage = "1000.00";
  LONG life = 3;
  SHORT method = 2;
  const char* inflation = "0";
  const char* medium = "25";
  const char* tax = "0";
  const char* rate1 = "0";
  const char* rate2 = "0";
  const char* rate3 = "0";
  LONG number = 1;

  // Copies the fields into a zeroed record, parsing each text figure.
  DbMachineRecord record() const {
    DbMachineRecord r{};
    r.MachNumber = number;
    r.PurchasePrice = num(price);
    r.SalvageValue = num(salvage);
    r.LifeExpectancy = life;
    r.DeprMethod = method;
    r.InflationRate = num(inflation);
    r.MediumRate = num(medium);
    r.TaxRate = num(tax);
    r.DeprRate1 = num(rate1);
    r.DeprRate2 = num(rate2);
    r.DeprRate3 = num(rate3);
    return r;
  }
};

// One year's inputs: the year, its repair cost and its resale value.
struct Entry {
  int year;
  const char* repair;
  const char* resale;
};

// The worked example's three years.
const std::vector<Entry> kExample = {{1, "500", "7000"}, {2, "800", "5000"}, {3, "1200", "3000"}};

// What a run wrote into an entry, as its fields show their places.
struct Row {
  int year;
  // Each field is kept as text, so every comparison also checks the places the field stores.
  std::string newCost, discount, machPrice, five, aRepair, depr, aDepr, pv;
  // Defaulted so whole vectors of rows compare in one EXPECT_EQ.
  bool operator==(const Row&) const = default;
};

// Lets gtest print rows that do not match.
std::ostream& operator<<(std::ostream& o, const Row& r) {
  return o << r.year << ": new " << r.newCost << " v " << r.discount << " deflator " << r.machPrice << " f " << r.five
           << " repairs " << r.aRepair << " depr " << r.depr << "/" << r.aDepr << " pv " << r.pv;
}

// Each test in a scratch folder of its own, on a fresh thread so every file instance starts anew.
class MachReplacement : public ::testing::Test {
 protected:
  // mkdtemp replaces XXXXXX with a unique folder name and creates the folder. Moving the working
  // directory there puts the entries file, named relatively, inside it.
  void SetUp() override {
    old_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/trev-mach-XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::filesystem::current_path(dir_);
  }
  // The old directory is restored first, so the folder is not the working directory when it is
  // removed.
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  // Create and open come before the body, and close after it. An ASSERT failure inside the thread
  // returns from its lambda only, skipping fn.
  static void onThread(const std::function<void()>& fn) {
    std::thread([&] {
      ASSERT_EQ(DbMEntries().create(), 0);
      ASSERT_EQ(DbMEntries().open(), 0);
      fn();
      DbMEntries().close();
    }).join();
  }
  // The whole list is added inside one LOGOUT ... COMMIT over the entries file. The buffer is
  // cleared before each record, so no field of the previous entry carries into the next.
  static void add(LONG machine, const std::vector<Entry>& entries) {
    ASSERT_EQ(LOGOUT(5, {&DbMEntries()}), 0);
    for (const Entry& e : entries) {
      DbMEntries().clearBuffer();
      DbMEntries().rec.MachNumber = machine;
      DbMEntries().rec.Year = static_cast<SHORT>(e.year);
      DbMEntries().rec.RepairCost = num(e.repair);
      DbMEntries().rec.ResaleValue = num(e.resale);
      ASSERT_EQ(DbMEntries().add(), 0);
    }
    ASSERT_EQ(COMMIT(), 0);
  }
  // Walks the whole file in year-key order and keeps only the given machine's records, so rows
  // come back in that key order.
  static std::vector<Row> rows(LONG machine) {
    std::vector<Row> out;
    auto& f = DbMEntries();
    f.set(DbMEntriesFile::KeyYear);
    while (f.next() == 0) {
      const auto& e = f.rec;
      if (e.MachNumber != machine) continue;
      out.push_back({e.Year, e.NewCostPrice.text(), e.DiscountRate.text(), e.MachPrice.text(), e.Five.text(),
                     e.ARepairCost.text(), e.DeprAmount.text(), e.ADepreciation.text(), e.PresentValue.text()});
    }
    return out;
  }
  // The texts of a record whose computed fields are all 0, each shown in its field's places.
  static Row zeroRow(int year) {
    return {year, "0.00", "0.000000", "0.000000", "0.000000", "0.00", "0.00", "0.00", "0.00"};
  }
  std::filesystem::path old_, dir_;
};

TEST_F(MachReplacement, WorkedExampleAndTheOptimum) {
  onThread([] {
    add(1, kExample);
    MachOptimum optimum;
    MachFailure failure;
    ASSERT_EQ(MachReplacementCalculate(Machine{}.record(), DbMEntries(), optimum, &failure), 0);
    EXPECT_EQ(failure.cause, MachFailCause::None);
    EXPECT_EQ(rows(1),
              (std::vector<Row>{
                  {1, "10000.00", "0.800000", "1.000000", "0.800000", "400.00", "3000.00", "2400.00", "24000.00"},
                  {2, "10000.00", "0.640000", "1.000000", "0.640000", "912.00", "3000.00", "4320.00", "21422.22"},
                  {3, "10000.00", "0.512000", "1.000000", "0.512000", "1526.40", "3000.00", "5856.00", "20472.13"},
              }));
    EXPECT_EQ(optimum.year, 3);
    EXPECT_EQ(optimum.lowest.text(), "20472.13");

    // Year 2's repairs changed: that year and the later ones move, year 1 stays.
    DbMEntries().rec.MachNumber = 1;
    DbMEntries().rec.Year = 2;
    ASSERT_EQ(DbMEntries().get(DbMEntriesFile::KeyYear), 0);
    DbMEntries().rec.RepairCost = 900;
    ASSERT_EQ(DbMEntries().put(), 0);
    ASSERT_EQ(MachReplacementCalculate(Machine{}.record(), DbMEntries(), optimum), 0);
    auto after = rows(1);
    EXPECT_EQ(after[0].pv, "24000.00");
    EXPECT_EQ(after[1].pv, "21600.00");
    EXPECT_EQ(after[2].pv, "20603.27");
    EXPECT_EQ(optimum.year, 3);
  });
}

// Every store cuts to its field's places before a later step uses it: rounding any of these
// would show in the last digit.
TEST_F(MachReplacement, EachStoreCutsToItsPlaces) {
  onThread([] {
    add(1, {{1, "100", "800"}, {2, "150", "700"}});
    Machine m;
    m.price = "999.99";
    m.method = 1;
    m.inflation = "7";
    m.medium = "3";
    MachOptimum optimum;
    ASSERT_EQ(MachReplacementCalculate(m.record(), DbMEntries(), optimum), 0);
    // 999.99 x 1.07 = 1069.9893 cuts to 1069.98. The discount is 1 / 1.03 = 0.970873 and the
    // deflator 1 / 1.07 = 0.934579. Five matches their quotient, 1.038834, so repairs of 100 give
    // 103.88.
    EXPECT_EQ(rows(1), (std::vector<Row>{
                           {1, "1069.98", "0.970873", "0.934579", "1.038834", "103.88", "0.00", "0.00", "9365.97"},
                           {2, "1144.88", "0.942595", "0.873438", "1.079177", "265.75", "0.00", "0.00", "8889.75"},
                       }));
    EXPECT_EQ(optimum.year, 2);
  });
}

TEST_F(MachReplacement, DepreciationByMethod) {
  struct Case {
    SHORT method;
    std::vector<const char*> amounts;  // years 1 to 6
  };
  // Price 10000, salvage 1000, life 5 and rates 40, 30, 20 give these schedules. Method 2: 9000 /
  // 5 = 1800 in every year listed, year 6 too. Method 3: 40 % of a falling balance, 4000, 2400,
  // 1440, 864, then the 296 left of 9000. Method 4: 40, 30 and 20 % of the price in years 1 to 3.
  // Method 5: the whole price in year 1.
  const Case cases[] = {
      {1, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
      {2, {"1800.00", "1800.00", "1800.00", "1800.00", "1800.00", "1800.00"}},
      // The balance declines by the rate until P - S is written off; the rest is what remains.
      {3, {"4000.00", "2400.00", "1440.00", "864.00", "296.00", "0.00"}},
      {4, {"4000.00", "3000.00", "2000.00", "0.00", "0.00", "0.00"}},
      {5, {"10000.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
      {6, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
      {-1, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // Each case starts from a new file, so no earlier case's entries remain.
    std::filesystem::remove("DBMENTRI.tps");
    onThread([&] {
      add(1, {{1, "0", "0"}, {2, "0", "0"}, {3, "0", "0"}, {4, "0", "0"}, {5, "0", "0"}, {6, "0", "0"}});
      Machine m;
      m.life = 5;
      m.method = c.method;
      m.rate1 = "40";
      m.rate2 = "30";
      m.rate3 = "20";
      m.tax = "30";
      MachOptimum optimum;
      ASSERT_EQ(MachReplacementCalculate(m.record(), DbMEntries(), optimum), 0);
      auto got = rows(1);
      ASSERT_EQ(got.size(), 6u);
      Number discounted = 0;  // the depreciation's present value up to each year
      for (int y = 1; y <= 6; ++y) {
        EXPECT_EQ(got[y - 1].depr, c.amounts[y - 1]) << "year " << y;
        // Expected as the running sum of each year's amount times its discount, each product cut
        // to 2 places.
        discounted += (num(c.amounts[y - 1]) * num(got[y - 1].discount.c_str())).cut(2);
        EXPECT_EQ(got[y - 1].aDepr, discounted.text(2)) << "year " << y;
      }
    });
  }
}

// Two years with the same lowest present value: the earlier one is the optimum.
TEST_F(MachReplacement, ATieKeepsTheEarlierYear) {
  onThread([] {
    // (10000 - 8000 x 0.8) / 0.2 = 18000 = (10000 - 5500 x 0.64) / 0.36
    add(1, {{1, "0", "8000"}, {2, "0", "5500"}, {3, "0", "0"}});
    // Method 1 writes off nothing and repairs are 0, so only the price, the resale and the
    // discount decide the tie.
    Machine m;
    m.method = 1;
    MachOptimum optimum;
    ASSERT_EQ(MachReplacementCalculate(m.record(), DbMEntries(), optimum), 0);
    auto got = rows(1);
    EXPECT_EQ(got[0].pv, "18000.00");
    EXPECT_EQ(got[1].pv, "18000.00");
    EXPECT_EQ(optimum.year, 1);
    EXPECT_EQ(optimum.lowest.text(), "18000.00");
  });
}

// Only the machine's entries from year 1 on are read or written, however the years lie.
TEST_F(MachReplacement, WalksTheMachinesYearsOnly) {
  onThread([] {
    // Machine 1 has only a year 0 and machine 3 only a year 1; both must stay all 0 while machine
    // 2 runs.
    add(1, {{0, "100", "100"}});
    add(2, {{1, "500", "7000"}, {2, "800", "5000"}, {4, "0", "1000"}});
    add(3, {{1, "500", "7000"}});
    Machine m;
    m.number = 2;
    MachOptimum optimum;
    optimum.lowest = 5;  // a previous machine's figures do not count
    optimum.year = 7;
    ASSERT_EQ(MachReplacementCalculate(m.record(), DbMEntries(), optimum), 0);
    auto got = rows(2);
    ASSERT_EQ(got.size(), 3u);
    // Years 1 and 2 match the worked example, so year 2 has its figure.
    EXPECT_EQ(got[1].pv, "21422.22");
    EXPECT_EQ(got[2].discount, "0.409600");  // the fourth year's power, though year 3 is missing
    EXPECT_EQ(got[2].aDepr, "5548.80");      // 2400 + 1920 + 3000 x 0.4096
    EXPECT_EQ(got[2].pv, "17788.61");        // 10502.40 / 0.5904
    EXPECT_EQ(optimum.year, 4);
    EXPECT_EQ(rows(1), (std::vector<Row>{zeroRow(0)}));
    EXPECT_EQ(rows(3), (std::vector<Row>{zeroRow(1)}));
  });
}

// A run that cannot finish leaves every computed field of the machine 0, also the years it
// had computed and those of an earlier run; the optimum is 0; other machines stay as they were.
TEST_F(MachReplacement, RefusalsClearTheMachine) {
  struct Case {
    const char* what;
    Machine machine;
    std::vector<Entry> entries;
    MachFailCause cause;
    int year;
    const char* field;
  };
  // Builds a default machine with one change applied.
  auto m = [](auto change) {
    Machine x;
    change(x);
    return x;
  };
  std::vector<Entry> twenty;
  for (int y = 1; y <= 20; ++y) twenty.push_back({y, "100", "50"});
  // Inflation of -99.99 leaves a base of 0.0001, so the deflator is 10000 in year 1 and 10^8 in
  // year 2, where the case expects it to leave its field. Inflation of -100 leaves a base of 0.
  const Case cases[] = {
      {"medium-term 0", m([](Machine& x) { x.medium = "0"; }), kExample, MachFailCause::MediumRate, 1, ""},
      {"medium-term below 0", m([](Machine& x) { x.medium = "-5"; }), kExample, MachFailCause::MediumRate, 1, ""},
      {"straight line over 0 years", m([](Machine& x) { x.life = 0; }), kExample, MachFailCause::StraightLineLife, 1,
       ""},
      {"inflation 99.99 % over 20 years: the deflator is 0 in year 20", m([](Machine& x) {
         // 1.9999^20 is just under 2^20 = 1048576, so the year-20 deflator cuts to 0 at 6 places,
         // while year 19's does not.
         x.inflation = "99.99";
         x.medium = "10";
       }),
       twenty, MachFailCause::DeflatorZero, 20, ""},
      {"a present value beyond its field", m([](Machine& x) {
         // A medium rate of 0.01 % gives a discount of 1 / 1.0001 = 0.999900. The present value
         // then divides by about 0.0001, and a price of 100000000 leaves its field in year 1.
         x.price = "100000000.00";
         x.medium = "0.01";
         x.method = 1;
       }),
       kExample, MachFailCause::TooLarge, 1, "DME:PresentValue"},
      {"a new machine's price beyond its field", m([](Machine& x) {
         // The year-1 new price, 99999999999.99 x 1.01, no longer fits its field.
         x.price = "99999999999.99";
         x.inflation = "1";
         x.method = 1;
       }),
       kExample, MachFailCause::TooLarge, 1, "DME:NewCostPrice"},
      {"a deflator beyond its field", m([](Machine& x) { x.inflation = "-99.99"; }), kExample, MachFailCause::TooLarge,
       2, "DME:MachPrice"},
      {"inflation of -100 %", m([](Machine& x) { x.inflation = "-100"; }), kExample, MachFailCause::DivisionByZero, 1,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("DBMENTRI.tps");
    onThread([&] {
      // Machine 9 is added and computed first, so its rows can be compared after the failing run.
      add(c.machine.number, c.entries);
      add(9, kExample);
      Machine other;
      other.number = 9;
      MachOptimum optimum;
      ASSERT_EQ(MachReplacementCalculate(other.record(), DbMEntries(), optimum), 0);
      auto otherRows = rows(9);
      // The same machine with the failing settings reset must leave nonzero figures. This shows
      // the failure clears an earlier run's results too. The method and the rates are kept from
      // the case.
      Machine good = c.machine;
      good.medium = "25";
      good.inflation = "0";
      good.life = 3;
      good.price = "10000";
      ASSERT_EQ(MachReplacementCalculate(good.record(), DbMEntries(), optimum), 0);
      ASSERT_NE(rows(1)[0].pv, "0.00");

      MachFailure failure;
      EXPECT_NE(MachReplacementCalculate(c.machine.record(), DbMEntries(), optimum, &failure), 0);
      EXPECT_EQ(failure.cause, c.cause);
      EXPECT_EQ(failure.year, c.year);
      EXPECT_EQ(failure.field, c.field);
      // The good run had set the optimum; the failure must reset it.
      EXPECT_EQ(optimum.year, 0);
      EXPECT_TRUE(optimum.lowest.isZero());
      for (const Row& r : rows(1)) EXPECT_EQ(r, zeroRow(r.year));
      EXPECT_EQ(rows(9), otherRows);
    });
  }
}

// A write the file refuses ends the run as any other failure does.
TEST_F(MachReplacement, AFailedWriteClearsTheMachine) {
  onThread([] {
    add(1, kExample);
    sqlite3* db;
    // The entries file opens as an SQLite database. The trigger aborts any update of year 3 that
    // carries a nonzero present value, so only that year's write fails.
    ASSERT_EQ(sqlite3_open("DBMENTRI.tps", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER stop BEFORE UPDATE ON data WHEN new.Year = 3 AND new.PresentValue <> 0 "
                           "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    MachOptimum optimum;
    MachFailure failure;
    EXPECT_NE(MachReplacementCalculate(Machine{}.record(), DbMEntries(), optimum, &failure), 0);
    EXPECT_EQ(failure.cause, MachFailCause::WriteFailed);
    EXPECT_EQ(failure.year, 3);
    EXPECT_NE(failure.write.code, 0);
    EXPECT_FALSE(failure.write.text.empty());
    EXPECT_EQ(optimum.year, 0);
    for (const Row& r : rows(1)) EXPECT_EQ(r, zeroRow(r.year));
  });
}

// Declared here because it is defined after the test that uses it.
std::string exactPower(const char* ratePercent, int year, const char* factor, int places);

// Powers up to year 9,999 agree with the exact power in every stored digit.
TEST_F(MachReplacement, LongLivesAgreeWithExactPowers) {
  struct Case {
    const char* inflation;
    const char* medium;
  };
  // Inflation within 0.01 % of 0: beyond that a deflator leaves its field well before year 9,999.
  const Case cases[] = {{"0.01", "10"}, {"-0.01", "99.99"}, {"0.01", "0.01"}, {"0", "3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inflation) + " / " + c.medium);
    std::filesystem::remove("DBMENTRI.tps");
    onThread([&] {
      Machine m;
      m.price = "1234.56";
      m.method = 3;
      m.rate1 = "10";
      m.inflation = c.inflation;
      m.medium = c.medium;
      m.life = 9999;
      std::vector<int> years;
      // Every year up to 199, then every 97th from 200, then 9999, so the long powers are sampled
      // without writing every year.
      for (int y = 1; y <= 9999; y += (y < 200 ? 1 : 97)) years.push_back(y);
      years.push_back(9999);
      std::vector<Entry> entries;
      for (int y : years) entries.push_back({y, "1", "1"});
      add(1, entries);
      MachOptimum optimum;
      MachFailure failure;
      ASSERT_EQ(MachReplacementCalculate(m.record(), DbMEntries(), optimum, &failure), 0)
          << machFailureMessage(failure, 1);
      auto got = rows(1);
      ASSERT_EQ(got.size(), years.size());
      // Every third sampled year is compared. The discount and the deflator are the powers for -y.
      for (std::size_t k = 0; k < years.size(); k += 3) {
        int y = years[k];
        SCOPED_TRACE(y);
        EXPECT_EQ(got[k].newCost, exactPower(c.inflation, y, m.price, 2));
        EXPECT_EQ(got[k].discount, exactPower(c.medium, -y, "1", 6));
        EXPECT_EQ(got[k].machPrice, exactPower(c.inflation, -y, "1", 6));
      }
    });
  }
}

// (1 + rate / 100)^year x factor cut to `places`, in plain integers: the base is a / 10^4.
std::string exactPower(const char* ratePercent, int year, const char* factor, int places) {
  namespace mp = boost::multiprecision;
  // scaledCut(2) gives the rate in hundredths of a percent, so 1 + r / 100 = (10000 + that) /
  // 10^4. For example, 7 % gives a = 10700.
  long long a = 10000 + static_cast<long long>(num(ratePercent).scaledCut(2).value());
  // The factor in hundredths, that is, the factor times 100.
  long long f = static_cast<long long>(num(factor).scaledCut(2).value());
  mp::cpp_int up = mp::pow(mp::cpp_int(a), static_cast<unsigned>(std::abs(year)));
  mp::cpp_int down = mp::pow(mp::cpp_int(10), 4 * static_cast<unsigned>(std::abs(year)));
  // A negative year is the reciprocal, so numerator and denominator trade places.
  if (year < 0) std::swap(up, down);
  // Dividing by 100 undoes the factor's scaling, and 10^places keeps the wanted digits. Integer
  // division truncates, matching the cut the stored fields use.
  mp::cpp_int q = up * f * mp::pow(mp::cpp_int(10), static_cast<unsigned>(places)) / (down * 100);
  return Number::fromScaled(static_cast<long long>(q), places).text(places);
}

TEST(MachFailureMessage, NamesTheYearAndTheCauseInBothLanguages) {
  struct Case {
    MachFailure failure;
    const char* english;
    const char* afrikaans;
  };
  const Case cases[] = {
      {{MachFailCause::DeflatorZero, 20, "", {}},
       "Year 20: the inflation is too high",
       "Jaar 20: die inflasie is te hoog"},
      {{MachFailCause::MediumRate, 1, "", 0, ""},
       "Year 1: the medium-term rate is not above 0.",
       "Jaar 1: die mediumtermynkoers is nie bo 0 nie."},
      {{MachFailCause::TooLarge, 4, "DME:PresentValue", 0, ""},
       "Year 4: DME:PresentValue is too large",
       "Jaar 4: DME:PresentValue is te groot"},
      {{MachFailCause::WriteFailed, 0, "", {5, "locked"}},
       "The entries could not be written (error 5: locked).",
       "Die inskrywings kon nie geskryf word nie (fout 5: locked)."},
  };
  // Language 1 and language 2 messages must each start with the cause and the year, and also carry
  // the sentence saying the machine's figures are 0.
  for (const Case& c : cases) {
    std::string en = machFailureMessage(c.failure, 1), af = machFailureMessage(c.failure, 2);
    EXPECT_EQ(en.rfind(c.english, 0), 0u) << en;
    EXPECT_EQ(af.rfind(c.afrikaans, 0), 0u) << af;
    EXPECT_NE(en.find("Every computed figure of the machine is 0."), std::string::npos) << en;
    EXPECT_NE(af.find("Elke berekende syfer van die masjien is 0."), std::string::npos) << af;
  }
  // A default failure, with no cause, gives an empty message.
  EXPECT_EQ(machFailureMessage({}, 1), "");
}

}  // namespace
}  // namespace trev
