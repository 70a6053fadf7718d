#include "financial/AmortCalc.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/forms/DerivedSave.h"
#include "core/model/DataModel.h"
#include "runtime/data/FileTransaction.h"
#include "runtime/values/Decimal.h"

namespace trev {

namespace {

constexpr LONG kMostCounted = 999;  // DBA:NumbEntries holds three digits

using Money = FieldDec<8, 2>;  // the header's totals and an entry's balances

struct Totals {
  Money payments, interest, redemption, debit, credit, balance;
  LONG count = 0;
  LONG lastEntry = 0;
  bool any = false;

  // Adds one entry as it stands after its computation.
  void add(const DbAEntriesRecord& e) {
    ++count;
    any = true;
    lastEntry = e.Date;
    balance = e.AfterTotal;
    redemption += e.Redemption;
    switch (e.Type) {
      case amortEntry::Payment:
        interest -= e.Interest;
        payments += e.Amount;
        break;
      case amortEntry::Debit: debit -= e.Amount; break;
      case amortEntry::Credit: credit += e.Amount; break;
      default: break;
    }
  }

  void storeInto(DbAmortRecord& h) const {
    h.TotalPayments = payments;
    h.TotalInterest = interest;
    h.TotalRedemption = redemption;
    h.TotalDebit = debit;
    h.TotalCredit = credit;
    h.DebtBalance = balance;
    h.NumbEntries = std::min(count, kMostCounted);
    if (any) h.LastEntry = lastEntry;  // an amortization without entries keeps its last date
  }
};

struct StoredEntry {
  std::int64_t position;
  DbAEntriesRecord rec;
  bool changed = false;  // a computed field differs from the stored one
};

AmortResult fileFailure(FileFailure why) { return {AmortOutcome::FileError, std::move(why), 0}; }

// A browse on this thread shares DbAEntries' buffer and position: the entry current before the
// walk is current again afterwards, read afresh with what was computed for it.
class KeepCurrentEntry {
 public:
  KeepCurrentEntry() : position_(DbAEntries().position()), saved_(DbAEntries().saveBuffer()) {}
  ~KeepCurrentEntry() {
    DbAEntriesFile& f = DbAEntries();
    if (position_ == 0 || f.getPosition(position_) != 0) f.restoreBuffer(saved_);
  }

 private:
  std::int64_t position_;
  RecordCopy saved_;
};

// Runs body inside one transaction over both files; a failure of body (or of the commit)
// leaves them as they were. The files are opened first when they are not yet. Inside the
// transaction of the entry's own save, the recalculation is part of it: its caller commits or
// rolls back.
template <class Body>
AmortResult inTransaction(Body body) {
  for (FileManager* m : {&AccessDbAmort(), &AccessDbAEntries()}) {
    if (m->UseFile() != LevelBenign) return fileFailure(m->file().failure());
  }
  AmortResult r;
  SaveOutcome done = saveAsOne({&DbAmort(), &DbAEntries()}, [&]() -> SaveOutcome {
    try {
      r = body();
    } catch (const DecimalOverflow& err) {
      r = AmortResult{AmortOutcome::TooLarge, {0, err.what()}, 0};
    }
    if (r.ok()) return {};
    return r.why.ok() ? SaveOutcome{kNotDerived, r.why.text} : r.why;
  });
  if (!r.ok()) return r;
  if (!done.ok()) return fileFailure(std::move(done));
  return r;
}

// Fetches the header of `number` into DbAmort's buffer.
AmortResult fetchHeader(LONG number) {
  DbAmortFile& h = DbAmort();
  h.clearBuffer();
  h.rec.AmortNumber = number;
  int e = h.get(DbAmortFile::KeyNumber);
  if (e == RecordNotFoundErr)
    return {AmortOutcome::NoHeader, {e, "Amortization " + std::to_string(number) + " is not in the file."}, 0};
  if (e) return fileFailure(h.failure());
  return {};
}

// Every entry of `number` in date order, with its record position.
AmortResult readEntries(LONG number, std::vector<StoredEntry>& out) {
  DbAEntriesFile& f = DbAEntries();
  f.clearBuffer();
  f.rec.AmortNumber = number;
  if (f.setFromBuffer(DbAEntriesFile::KeyDate)) return fileFailure(f.failure());
  for (;;) {
    int e = f.next();
    if (e == RecordNotAvailErr) break;
    if (e) return fileFailure(f.failure());
    if (f.rec.AmortNumber != number) break;
    out.push_back({f.position(), f.rec});
  }
  return {};
}

bool sameComputed(const DbAEntriesRecord& a, const DbAEntriesRecord& b) {
  return a.CalcTotal.scaled() == b.CalcTotal.scaled() && a.Interest.scaled() == b.Interest.scaled() &&
         a.Redemption.scaled() == b.Redemption.scaled() && a.AfterTotal.scaled() == b.AfterTotal.scaled();
}

// The computed fields of one entry from the balance before it; returns the balance after.
Money computeEntry(DbAEntriesRecord& e, const Money& before, LONG frequency) {
  e.CalcTotal = before;
  e.Interest = 0;
  e.Redemption = 0;
  switch (e.Type) {
    case amortEntry::Payment:
      if (Number(before) < Number(0)) {
        // Exact quotient, cut to the field's 2 places before it meets the payment.
        e.Interest = Number(e.InterestRate) / Number(100) / Number(frequency) * Number(before) * Number(-1);
        if (Number(e.Interest) > Number(e.Amount)) {
          // The payment does not cover the interest: the rest of it is added to the debt.
          e.AfterTotal = Number(before) - Number(e.Interest) + Number(e.Amount);
          e.Interest = e.Amount;
        } else {
          e.Redemption = Number(e.Amount) - Number(e.Interest);
          e.AfterTotal = Number(before) + Number(e.Redemption);
        }
      } else {
        e.AfterTotal = Number(before) + Number(e.Amount);
      }
      break;
    case amortEntry::Debit: e.AfterTotal = Number(before) - Number(e.Amount); break;
    case amortEntry::Credit: e.AfterTotal = Number(before) + Number(e.Amount); break;
    case amortEntry::Opening: {
      // The opening entry restarts the balance; a start debt typed negative is a debt too.
      e.CalcTotal = 0;
      Number amount = e.Amount;
      e.AfterTotal = amount.sign() < 0 ? amount : -amount;
      break;
    }
    default: break;  // an unknown type keeps its stored balance
  }
  return e.AfterTotal;
}

// Runs `work` over the amortization's stored entries inside one transaction; the header's
// buffer is put back when it fails, and the entries' current record is kept either way.
template <class Work>
AmortResult overEntries(LONG number, Work work) {
  RecordCopy savedHeader = DbAmort().saveBuffer();
  KeepCurrentEntry keep;
  AmortResult r = inTransaction([&]() -> AmortResult {
    if (AmortResult h = fetchHeader(number); !h.ok()) return h;
    std::vector<StoredEntry> entries;
    if (AmortResult w = readEntries(number, entries); !w.ok()) return w;
    return work(entries);
  });
  if (!r.ok()) DbAmort().restoreBuffer(savedHeader);
  return r;
}

AmortResult storeTotals(const Totals& t) {
  t.storeInto(DbAmort().rec);
  if (DbAmort().put()) return fileFailure(DbAmort().failure());
  return AmortResult{AmortOutcome::Done, {}, t.count};
}

}  // namespace

AmortResult AmortRecalculate(LONG number, LONG frequency) {
  if (frequency <= 0)
    return {AmortOutcome::NoFrequency, {0, "This amortization has no valid frequency. Change it first."}, 0};
  return overEntries(number, [&](std::vector<StoredEntry>& entries) -> AmortResult {
    Totals t;
    Money balance;
    for (StoredEntry& s : entries) {
      DbAEntriesRecord before = s.rec;
      balance = computeEntry(s.rec, balance, frequency);
      s.changed = !sameComputed(before, s.rec);
      t.add(s.rec);
    }

    DbAEntriesFile& f = DbAEntries();
    for (const StoredEntry& s : entries) {
      if (!s.changed) continue;  // a list opened again mostly changes nothing
      // Read in this transaction, so only the computed fields need writing over the stored record.
      f.rec = s.rec;
      if (f.putFields(s.position, {"CalcTotal", "Interest", "Redemption", "AfterTotal"}))
        return fileFailure(f.failure());
    }

    return storeTotals(t);
  });
}

SaveOutcome AmortAfterEntry(LONG number) {
  // At the frequency stored with the header now, as the list opened with it.
  RecordCopy savedHeader = DbAmort().saveBuffer();
  if (AmortResult h = fetchHeader(number); !h.ok()) {
    DbAmort().restoreBuffer(savedHeader);
    return h.why;
  }
  AmortResult r = AmortRecalculate(number, DbAmort().rec.Frequency);
  switch (r.outcome) {
    case AmortOutcome::Done: return {};
    case AmortOutcome::NoFrequency:
    case AmortOutcome::TooLarge: return {kNotDerived, r.why.text};
    default: return r.why;
  }
}

AmortResult AmortTotals() {
  return overEntries(DbAmort().rec.AmortNumber, [&](std::vector<StoredEntry>& entries) -> AmortResult {
    Totals t;
    for (const StoredEntry& s : entries) t.add(s.rec);
    return storeTotals(t);
  });
}

}  // namespace trev
