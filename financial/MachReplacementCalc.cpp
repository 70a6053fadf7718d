#include "financial/MachReplacementCalc.h"

#include <climits>
#include <concepts>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "core/forms/DerivedSave.h"
#include "core/model/DataModel.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/values/Maths.h"
#include "runtime/values/ValueError.h"

namespace trev {

namespace {

namespace mp = boost::multiprecision;

// Powers of 1 + rate / 100 are carried year by year as intervals of this many decimals, each
// step rounding its ends outwards. Every value they feed is read off both ends; only when the
// two ends would store differently is the power computed exactly, so the bound never changes
// a stored figure, and a long life costs one small product a year instead of an exact power
// of thousands of digits.
constexpr int kScale = 40;

const mp::cpp_int& pow10(int n) {
  static const auto table = [] {
    std::vector<mp::cpp_int> t(2 * kScale + 8);
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
    return t;
  }();
  return table.at(static_cast<std::size_t>(n));
}

mp::cpp_int toBig(__int128 v) {  // v >= 0
  auto u = static_cast<unsigned __int128>(v);
  return (mp::cpp_int(static_cast<unsigned long long>(u >> 64)) << 64) |
         mp::cpp_int(static_cast<unsigned long long>(u));
}

__int128 toInt128(const mp::cpp_int& v) {  // v >= 0 and below 2^126
  auto high = static_cast<unsigned long long>(v >> 64);
  auto low = static_cast<unsigned long long>(v & mp::cpp_int(~0ULL));
  return (static_cast<__int128>(high) << 64) | low;
}

// (1 + rate / 100)^y and (1 + rate / 100)^-y for y = 0, 1, 2, ... in turn.
class RatePowers {
 public:
  explicit RatePowers(const Number& ratePercent) {
    __int128 k = ratePercent.scaledCut(2).value();  // the rate in hundredths of a percent
    __int128 a = 10000 + k;
    negative_ = a < 0;
    a_ = static_cast<long long>(negative_ ? -a : a);
    base_ = Number::fromScaled(10000 + k, 4);
    upLo_ = upHi_ = downLo_ = downHi_ = pow10(kScale);
  }

  void advanceTo(long year) {
    for (; y_ < year; ++y_) {
      upLo_ = upLo_ * a_ / 10000;
      upHi_ = (upHi_ * a_ + 9999) / 10000;
      if (a_ != 0) {
        downLo_ = downLo_ * 10000 / a_;
        downHi_ = (downHi_ * 10000 + a_ - 1) / a_;
      }
    }
  }

  // factor x base^year, cut towards zero to `places`; factor has factorPlaces places.
  Number up(__int128 factor, int factorPlaces, int places) const {
    return cut(upLo_, upHi_, factor, factorPlaces, places,
               [&] { return power(base_, y_) * Number::fromScaled(factor, factorPlaces); });
  }
  // base^-year, cut towards zero to `places`.
  Number down(int places) const {
    if (a_ == 0) throw DivideByZero("a power of 0 below 0");
    return cut(downLo_, downHi_, 1, 0, places, [&] { return power(base_, -y_); });
  }

 private:
  template <class Exact>
  Number cut(const mp::cpp_int& lo, const mp::cpp_int& hi, __int128 factor, int factorPlaces, int places,
             Exact exact) const {
    bool minus = (negative_ && y_ % 2 != 0) != (factor < 0);
    mp::cpp_int f = toBig(factor < 0 ? -factor : factor);
    const mp::cpp_int& divisor = pow10(kScale + factorPlaces - places);
    mp::cpp_int qLo = lo * f / divisor, qHi = hi * f / divisor;
    if (qLo != qHi) return exact().cut(places);
    if (qLo >= pow10(37)) throw DecimalOverflow("no field holds this power");
    __int128 q = toInt128(qLo);
    return Number::fromScaled(minus ? -q : q, places);
  }

  Number base_;
  long long a_ = 0;  // |1 + rate / 100| in ten-thousandths
  bool negative_ = false;
  long y_ = 0;
  mp::cpp_int upLo_, upHi_, downLo_, downHi_;  // scaled by 10^kScale
};

struct Stop {
  MachFailure failure;
};

[[noreturn]] void stop(MachFailCause cause, int year, std::string field = {}) {
  MachFailure f;
  f.cause = cause;
  f.year = year;
  f.field = std::move(field);
  throw Stop{f};
}

// A store into a field, or the run stops on that field: its value is too large, or it
// cannot be made.
template <int D, int P, std::invocable Make>
void put(Dec<D, P>& to, Make make, const char* field, int year) {
  try {
    to = make();
  } catch (const DivideByZero&) {
    stop(MachFailCause::DivisionByZero, year);
  } catch (const DecimalOverflow&) {
    stop(MachFailCause::TooLarge, year, field);
  }
}
template <int D, int P>
void put(Dec<D, P>& to, const Number& value, const char* field, int year) {
  put(
      to, [&] { return value; }, field, year);
}

Number percent(const Number& v) { return v / 100; }

void compute(const DbMachineRecord& m, DbMEntriesFile& file, MachOptimum& optimum) {
  DbMEntriesRecord& e = file.rec;
  e.MachNumber = m.MachNumber;
  e.Year = 1;
  if (file.setFromBuffer(DbMEntriesFile::KeyYear) != 0) throw Stop{{MachFailCause::WriteFailed, 0, {}, file.failure()}};

  const Number price = m.PurchasePrice, salvage = m.SalvageValue, tax = percent(m.TaxRate);
  RatePowers inflation(m.InflationRate), medium(m.MediumRate);
  // The list's working values. The repairs' sum has its field's size; the others are wider, so
  // that only a field's own value can be too large.
  FieldDec<6, 2> repairs;        // cumulative discounted repairs
  FieldDec<8, 2> depreciations;  // cumulative discounted depreciation
  FieldDec<8, 2> bookValue, remainder;
  bookValue = price;
  remainder = price - salvage;

  bool first = true;
  while (file.next() == 0 && e.MachNumber == m.MachNumber) {
    const int y = e.Year;
    try {
      if (first) {
        if (m.MediumRate.value().sign() <= 0) stop(MachFailCause::MediumRate, y);
        if (m.DeprMethod == deprMethod::StraightLine && m.LifeExpectancy == 0) stop(MachFailCause::StraightLineLife, y);
      }
      inflation.advanceTo(y);
      medium.advanceTo(y);
      put(
          e.NewCostPrice, [&] { return inflation.up(m.PurchasePrice.scaled(), 2, 2); }, "DME:NewCostPrice", y);
      put(
          e.DiscountRate, [&] { return medium.down(6); }, "DME:DiscountRate", y);
      put(
          e.MachPrice, [&] { return inflation.down(6); }, "DME:MachPrice", y);
      if (e.MachPrice.isZero()) stop(MachFailCause::DeflatorZero, y);
      put(e.Five, Number(e.DiscountRate) / e.MachPrice, "DME:Five", y);

      put(e.ARepairCost, Number(e.RepairCost) * e.Five, "DME:ARepairCost", y);
      put(repairs, repairs + e.ARepairCost, "DME:ARepairCost", y);
      put(e.ARepairCost, repairs, "DME:ARepairCost", y);

      e.DeprAmount = 0;
      switch (m.DeprMethod) {
        case deprMethod::StraightLine:
          put(e.DeprAmount, (price - salvage) / m.LifeExpectancy, "DME:DeprAmount", y);
          break;
        case deprMethod::ReducedBalance: {  // until P - S is written off
          FieldDec<7, 2> d;
          put(d, percent(m.DeprRate1) * bookValue, "DME:DeprAmount", y);
          if (Number(remainder) < d) {
            put(d, remainder, "DME:DeprAmount", y);
            remainder = 0;
          } else {
            put(bookValue, bookValue - d, "DME:DeprAmount", y);
            put(remainder, remainder - d, "DME:DeprAmount", y);
          }
          e.DeprAmount = d;
          break;
        }
        case deprMethod::ThreeRates:
          if (y >= 1 && y <= 3) {
            Number rate = y == 1 ? m.DeprRate1.value() : y == 2 ? m.DeprRate2.value() : m.DeprRate3.value();
            put(e.DeprAmount, percent(rate) * price, "DME:DeprAmount", y);
          }
          break;
        case deprMethod::FirstYear:  // all of it in the first year
          if (y == 1) put(e.DeprAmount, bookValue, "DME:DeprAmount", y);
          break;
        default:  // deprMethod::None, and any unknown method
          break;
      }
      put(e.ADepreciation, Number(e.DeprAmount) * e.DiscountRate, "DME:ADepreciation", y);
      put(depreciations, depreciations + e.ADepreciation, "DME:ADepreciation", y);
      put(e.ADepreciation, depreciations, "DME:ADepreciation", y);

      // One cycle's discounted cost, repeated for ever.
      Number cycle = price - Number(e.ResaleValue) * e.Five + (1 - tax) * e.ARepairCost - tax * e.ADepreciation;
      put(e.PresentValue, cycle / (1 - Number(e.DiscountRate)), "DME:PresentValue", y);

      // The earlier year stays on equal values.
      if (first || Number(e.PresentValue) < optimum.lowest) {
        optimum.lowest = e.PresentValue;
        optimum.year = static_cast<SHORT>(y);
      }
    } catch (const DivideByZero&) {
      stop(MachFailCause::DivisionByZero, y);
    } catch (const ValueError&) {
      stop(MachFailCause::TooLarge, y);
    }
    first = false;
    if (file.put() != 0) throw Stop{{MachFailCause::WriteFailed, y, {}, file.failure()}};
  }
}

// Every computed field of every entry of the machine back to 0.
int zeroAll(LONG machine, DbMEntriesFile& file) {
  DbMEntriesRecord& e = file.rec;
  e.MachNumber = machine;
  e.Year = SHRT_MIN;
  if (int rc = file.setFromBuffer(DbMEntriesFile::KeyYear)) return rc;
  while (file.next() == 0 && e.MachNumber == machine) {
    e.DeprAmount = 0;
    e.NewCostPrice = 0;
    e.PresentValue = 0;
    e.DiscountRate = 0;
    e.MachPrice = 0;
    e.Five = 0;
    e.ARepairCost = 0;
    e.ADepreciation = 0;
    if (int rc = file.put()) return rc;
  }
  return 0;
}

}  // namespace

int MachReplacementCalculate(const DbMachineRecord& machine, DbMEntriesFile& entries, MachOptimum& optimum,
                             MachFailure* failure) {
  MachFailure why;
  bool began = false;  // a failure after this is of a write or of the commit, not of the lock
  // Inside an entry's save, this joins its transaction: the caller commits, or rolls back when
  // a write failed.
  SaveOutcome done = saveAsOne({&entries}, [&]() -> SaveOutcome {
    began = true;
    try {
      compute(machine, entries, optimum);
      return {};
    } catch (const Stop& s) {
      why = s.failure;
    }
    if (why.cause == MachFailCause::WriteFailed) return why.write;
    // The same transaction: no one ever sees some entries computed and others not.
    if (zeroAll(machine.MachNumber, entries) == 0) return {};
    why = {MachFailCause::WriteFailed, 0, {}, entries.failure()};
    return why.write;
  });
  if (!done.ok() && why.write.ok()) why = {MachFailCause::WriteFailed, 0, {}, std::move(done)};
  if (why.cause == MachFailCause::None) return 0;
  if (began && why.cause == MachFailCause::WriteFailed && !FileTransaction::active()) {
    // A write or the commit failed and everything rolled back: the entries are cleared on their own.
    saveAsOne({&entries}, [&]() -> SaveOutcome {
      return zeroAll(machine.MachNumber, entries) ? entries.failure() : SaveOutcome{};
    });
  }
  optimum.lowest = 0;
  optimum.year = 0;
  if (failure) *failure = why;
  return why.write.ok() ? 1 : why.write.code;
}

SaveOutcome MachAfterEntry(LONG machNumber) {
  DbMachineFile& machines = DbMachine();
  const RecordCopy savedMachine = machines.saveBuffer();
  machines.clearBuffer();
  machines.rec.MachNumber = machNumber;
  SaveOutcome out;
  if (machines.get(DbMachineFile::KeyMachNumber)) {
    out = machines.failure();
  } else {
    MachOptimum optimum;
    MachFailure failure;
    // A run that cannot finish leaves the figures 0, as the list then tells.
    if (MachReplacementCalculate(machines.rec, DbMEntries(), optimum, &failure) != 0 &&
        failure.cause == MachFailCause::WriteFailed)
      out = failure.write;
  }
  machines.restoreBuffer(savedMachine);
  return out;
}

std::string machFailureMessage(const MachFailure& f, int language) {
  bool af = language == 2;
  std::string cause;
  switch (f.cause) {
    case MachFailCause::None: return {};
    case MachFailCause::MediumRate:
      cause = af ? "die mediumtermynkoers is nie bo 0 nie." : "the medium-term rate is not above 0.";
      break;
    case MachFailCause::StraightLineLife:
      cause = af ? "reguitlynwaardevermindering oor 'n lewensduur van 0 jaar."
                 : "straight line depreciation over a life of 0 years.";
      break;
    case MachFailCause::DeflatorZero:
      cause = af ? "die inflasie is te hoog: die masjienprys-faktor is 0 op 6 desimale."
                 : "the inflation is too high: the machine price factor is 0 at 6 decimals.";
      break;
    case MachFailCause::TooLarge:
      cause = f.field + (af ? " is te groot vir sy veld." : " is too large for its field.");
      break;
    case MachFailCause::DivisionByZero:
      cause = af ? "'n inflasie van -100 % deel deur nul." : "an inflation of -100 % divides by zero.";
      break;
    case MachFailCause::WriteFailed:
      cause = (af ? "die inskrywings kon nie geskryf word nie (fout " : "the entries could not be written (error ") +
              std::to_string(f.write.code) + ": " + f.write.text + ").";
      break;
  }
  std::string text;
  if (f.year != 0) {
    text = (af ? "Jaar " : "Year ") + std::to_string(f.year) + ": " + cause;
  } else {
    text = cause;
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  }
  return text + (af ? " Elke berekende syfer van die masjien is 0." : " Every computed figure of the machine is 0.");
}

}  // namespace trev
