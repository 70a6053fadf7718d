#include "farm/BeefIndexCalc.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "core/model/DataModel.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/values/IntegerStore.h"

namespace trev {

namespace {

// A whole-number result into a 16-bit field: cut; a division by zero or a value the field
// cannot hold stores 0 rather than a wrapped number.
template <class F>
SHORT whole(F formula) {
  try {
    return storeChecked<SHORT>(formula());
  } catch (const ValueError&) {
    return 0;
  }
}

// Walks the group's entries in key order; `each` returns false to stop. The walk's own
// end (end of file, another group) is not an error.
template <class F>
int eachEntry(SHORT group, F each) {
  DbBeefEntriesFile& f = DbBeefEntries();
  f.clearBuffer();
  f.rec.GroupNumber = group;
  if (int e = f.setFromBuffer(DbBeefEntriesFile::KeyGroup)) return e;
  for (;;) {
    int e = f.next();
    if (e == RecordNotAvailErr) return 0;
    if (e) return e;
    if (f.rec.GroupNumber != group) return 0;
    if (!each(f)) return f.error();
  }
}

}  // namespace

BeefFigures beefFigures(LONG beginDate, LONG weightDate, SHORT beginWeight, SHORT endWeight, SHORT corrDays) {
  BeefFigures b;
  const Number days = Number(weightDate) - Number(beginDate);
  b.days = whole([&] { return days; });
  if (Number(b.days) != days) return b;  // days beyond 16 bits: nothing is derived from them
  const Number gain = Number(endWeight) - Number(beginWeight);
  b.corrWeight = whole([&] { return gain / days * corrDays + beginWeight; });
  b.adg = whole([&] { return gain / days * 1000; });
  return b;
}

SHORT beefIndex(SHORT adg, const Number& adgAverage) {
  return whole([&] { return Number(adg) / adgAverage * 100; });
}

int SumBeefEntries(SHORT group, BeefTotals& t, const std::function<void(const DbBeefEntriesRecord&)>& row) {
  long long count = 0, days = 0, begin = 0, end = 0, corr = 0, adg = 0;
  int e = eachEntry(group, [&](DbBeefEntriesFile& f) {
    if (row) row(f.rec);
    ++count;
    days += f.rec.Days;
    begin += f.rec.BeginWeight;
    end += f.rec.EndWeight;
    corr += f.rec.CorrWeight;
    adg += f.rec.ADG;
    return true;
  });
  if (e) return e;
  // 16-bit values: a group would need over 65,536 animals for a sum to leave 32 bits.
  auto sum = [](long long s) { return static_cast<LONG>(s); };
  auto average = [&](long long s) { return count ? Dec<5, 0>(Number(s) / Number(count)) : Dec<5, 0>(); };
  t.COUNTER = sum(count);
  t.TOTALBEGIN = sum(begin);
  t.TOTALEND = sum(end);
  t.TOTALCORR = sum(corr);
  t.TOTALADG = sum(adg);
  t.DAYSAVG = average(days);
  t.BEGINAVG = average(begin);
  t.ENDAVG = average(end);
  t.CORRAVG = average(corr);
  t.ADGAVG = average(adg);
  return 0;
}

FileFailure CalcBeefIndex(SHORT group, SHORT corrDays, const Number& adgAverage) {
  DbBeefEntriesFile& f = DbBeefEntries();
  // Each pass reads the group's entries first and writes them afterwards, each by its position:
  // a write makes the walk's read-ahead stale, and walking on from each written entry would
  // seek through the group again for every animal.
  auto pass = [&](const std::function<void(DbBeefEntriesRecord&)>& compute) -> FileFailure {
    std::vector<std::pair<std::int64_t, RecordCopy>> entries;
    if (eachEntry(group, [&](DbBeefEntriesFile& file) {
          entries.emplace_back(file.position(), file.saveBuffer());
          return true;
        }))
      return f.failure();
    for (const auto& [position, read] : entries) {
      // An entry gone from under the pass is added again, as it was read.
      const bool there = f.getPosition(position) == 0;
      if (!there) f.restoreBuffer(read);
      compute(f.rec);
      int e = there ? f.put() : RecordNotAvailErr;
      if (e == RecordNotAvailErr) e = f.add();
      if (e) return f.failure();
    }
    return {};
  };
  if (FileFailure failed = pass([&](DbBeefEntriesRecord& r) {
        BeefFigures b = beefFigures(r.BeginDate, r.WeightDate, r.BeginWeight, r.EndWeight, corrDays);
        r.Days = b.days;
        r.CorrWeight = b.corrWeight;
        r.ADG = b.adg;
      });
      !failed.ok())
    return failed;
  return pass([&](DbBeefEntriesRecord& r) { r.Index = beefIndex(r.ADG, adgAverage); });
}

FileFailure RecalcBeefIndex(SHORT group, SHORT corrDays, BeefTotals& t,
                            const std::function<void(const DbBeefEntriesRecord&)>& row) {
  DbBeefEntriesFile& f = DbBeefEntries();
  // Both runs in one transaction: a failure or a kill leaves every entry as it was.
  SaveOutcome r = saveAsOne({&f}, [&]() -> SaveOutcome {
    for (int run = 0; run < 2; ++run) {
      if (FileFailure failed = CalcBeefIndex(group, corrDays, t.ADGAVG); !failed.ok()) return failed;
      if (SumBeefEntries(group, t, row)) return f.failure();
    }
    return {};
  });
  if (r.ok()) return {};
  // The footer of what is stored; inside a caller's transaction that one rolls back.
  if (!FileTransaction::active()) SumBeefEntries(group, t, row);
  return r;
}

SaveOutcome BeefAfterEntry(SHORT listGroup, SHORT entryGroup) {
  DbBeefGroupsFile& groups = DbBeefGroups();
  const RecordCopy savedGroup = groups.saveBuffer();
  SaveOutcome out;
  std::vector<SHORT> todo{listGroup};
  if (entryGroup != listGroup) todo.push_back(entryGroup);
  for (SHORT group : todo) {
    // The group's corrected days as stored; a group that is not there corrects to 0 days.
    groups.clearBuffer();
    groups.rec.GroupNumber = group;
    if (int e = groups.get(DbBeefGroupsFile::KeyGroupNumber); e && e != RecordNotFoundErr) {
      out = groups.failure();
      break;
    }
    const SHORT corrDays = groups.rec.GroupNumber == group ? groups.rec.CorrDays : SHORT(0);
    BeefTotals t;
    if (SumBeefEntries(group, t)) {
      out = DbBeefEntries().failure();
      break;
    }
    if (FileFailure failed = RecalcBeefIndex(group, corrDays, t); !failed.ok()) {
      out = failed;
      break;
    }
  }
  groups.restoreBuffer(savedGroup);
  return out;
}

}  // namespace trev
