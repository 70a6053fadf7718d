#include "financial/ShareTradeCalc.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/forms/DerivedSave.h"
#include "core/model/DataModel.h"
#include "runtime/data/FileTransaction.h"

namespace trev {

namespace {

// The rest still to be charged holds 13 digits with 6 places: below this it always fits.
const Number& transactionLimit() {
  static const Number limit(10000000);
  return limit;
}

struct Band {
  std::int64_t position;
  Number amount;  // upper bound
  Number percentage;
  Number diff;  // as stored
};

// The bands in order of their upper bound. A row with amount 0 is no band: its key leaves it
// out, so it can never be listed or charged.
int readBands(std::vector<Band>& out) {
  DbShareFile& f = DbShare();
  out.clear();
  if (int e = f.setPhysical()) return e;
  for (;;) {
    int e = f.next();
    if (e == RecordNotAvailErr) break;
    if (e) return e;
    if (f.rec.Amount.isZero()) continue;
    out.push_back({f.position(), f.rec.Amount, f.rec.Percentage, f.rec.Diff});
  }
  std::stable_sort(out.begin(), out.end(), [](const Band& a, const Band& b) { return a.amount < b.amount; });
  return 0;
}

FileFailure useFile() {
  if (AccessDbShare().UseFile() == LevelBenign) return {};
  return AccessDbShare().file().failure();
}

// Rewrites DBS:Diff of every band whose stored width differs, from the scale as it stands
// when the file is locked. Nothing is written unless every width fits.
ShareTradeResult writeWidths() {
  FileFailure tooWide;  // a width that does not fit its field: code 0 and the text
  SaveOutcome done = saveAsOne({&DbShare()}, [&]() -> SaveOutcome {
    std::vector<Band> bands;
    if (readBands(bands)) return lastFileFailure();
    DbShareFile& f = DbShare();
    Number previous(0);
    for (const Band& b : bands) {
      Number width = b.amount - previous;
      previous = b.amount;
      decltype(f.rec.Diff) stored;
      try {
        stored = width;
      } catch (const DecimalOverflow& err) {
        tooWide = {0, "The band up to " + b.amount.text(2) + " is too wide to store its width: " + err.what()};
        return {kNotDerived, tooWide.text};
      }
      if (Number(stored) == b.diff) continue;
      if (f.getPosition(b.position)) return lastFileFailure();
      f.rec.Diff = stored;
      if (f.put()) return lastFileFailure();
    }
    return {};
  });
  if (!tooWide.text.empty()) return {ShareTradeOutcome::WidthsNotSaved, tooWide};
  if (!done.ok()) return {ShareTradeOutcome::WidthsNotSaved, done};
  return {};
}

// Each band is charged at its own percentage on the part of the value that falls in it; a
// value above the last upper bound is charged only up to that bound.
void chargeFee(ShareTradeVars& r, const Number& value, const std::vector<Band>& bands) {
  r.BROKERFEE = 0;
  r.TEST2 = 0;
  if (bands.empty()) return;
  Number rest = value;
  Number hundred(100);
  const Band& first = bands.front();
  if (value > first.amount) {
    r.BROKERFEE += first.percentage / hundred * first.amount;
    rest -= first.amount;
  } else {
    r.BROKERFEE = first.percentage / hundred * rest;
  }
  std::size_t i = 0;
  while (i + 1 < bands.size() && value > bands[i].amount) {
    ++i;
    Number width = bands[i].amount - bands[i - 1].amount;
    r.BROKERFEE += bands[i].percentage / hundred * (rest > width ? width : rest);
    rest -= width;
  }
  r.TEST2 = bands[i].percentage;
}

}  // namespace

FileFailure FillBrokerScale() {
  if (FileFailure why = useFile(); !why.ok()) return why;
  DbShareFile& f = DbShare();
  return saveAsOne({&f}, [&]() -> SaveOutcome {
    std::int64_t held = f.records();
    if (held < 0) return f.failure();
    if (held > 0) return {};
    static const char* const scale[][2] = {
        {"5000", "1.4"},    {"10000", "1.1"},    {"100000", "0.78"},  {"250000", "0.68"},
        {"500000", "0.57"}, {"1000000", "0.47"}, {"1500000", "0.37"}, {"9999999.99", "0.21"},
    };
    for (const auto& band : scale) {
      f.clearBuffer();
      f.rec.Amount = Number::parse(band[0]);
      f.rec.Percentage = Number::parse(band[1]);
      if (f.add()) return f.failure();
    }
    return {};
  });
}

namespace {
// The list edits DbShare in place on this thread: its row and buffer are as they were after
// the scale has been read and written.
class KeepCurrentBand {
 public:
  KeepCurrentBand() : position_(DbShare().position()), saved_(DbShare().saveBuffer()) {}
  ~KeepCurrentBand() {
    if (position_ != 0) DbShare().getPosition(position_);
    DbShare().restoreBuffer(saved_);
  }

 private:
  std::int64_t position_;
  RecordCopy saved_;
};
}  // namespace

ShareTradeResult ShareTradeCalculate(ShareTradeVars& v) {
  if (v.AMOUNT.isZero() || v.PRICE.isZero()) return {ShareTradeOutcome::Missing, {}};
  ShareTradeVars r = v;
  Number value = (Number(v.AMOUNT) * Number(v.PRICE)).cut(ShareTradeVars::Value::places);
  if (value >= transactionLimit()) return {ShareTradeOutcome::TooLarge, {}};

  if (FileFailure why = useFile(); !why.ok()) return {ShareTradeOutcome::FileError, why};
  KeepCurrentBand keep;
  std::vector<Band> bands;
  if (readBands(bands)) return {ShareTradeOutcome::FileError, lastFileFailure()};

  Number hundred(100);
  r.TRANSVALUE = value;
  chargeFee(r, value, bands);
  r.BASICLEVY = r.LEVY;
  r.ADDEDVALUE = Number(r.BASICLEVY) + Number(r.BROKERFEE);
  r.VATCOST = Number(r.VAT) / hundred * Number(r.ADDEDVALUE);
  if (r.RADIOVALUE == 2) {
    r.COST = Number(r.ADDEDVALUE) + Number(r.VATCOST);
    r.TOTALPAID = Number(r.TRANSVALUE) - Number(r.COST);
    r.EFFECTPRICE = Number(r.TOTALPAID) / Number(r.AMOUNT);
  } else {
    r.SHARETAX = Number(r.TAX) / hundred * Number(r.TRANSVALUE);
    r.COST = Number(r.ADDEDVALUE) + Number(r.VATCOST) + Number(r.SHARETAX);
    r.TOTALPAID = Number(r.TRANSVALUE) + Number(r.COST);
    r.EFFECTPRICE = Number(r.TOTALPAID) / Number(r.AMOUNT);
    r.BREAKEVEN = (Number(r.ADDEDVALUE) + Number(r.VATCOST) + Number(r.TOTALPAID)) / Number(r.AMOUNT);
  }

  ShareTradeResult result = writeWidths();
  v = r;
  return result;
}

}  // namespace trev
