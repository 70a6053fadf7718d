// Amortizations that the register's own windows cannot make, written through the data layer
// for the driver scripts: a number beyond 16 bits, and a header whose frequency is 0.
#include "core/model/DataModel.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {
namespace {

void addAmortization(LONG number, SHORT frequency, const char* description) {
  DbAmortFile& h = DbAmort();
  h.clearBuffer();
  h.rec.AmortNumber = number;
  h.rec.Desciption = description;
  h.rec.Frequency = frequency;
  h.rec.FirstEntry = DATE(3, 1, 2024);
  h.rec.StartDebt = 1000;
  h.rec.NumbEntries = 1;
  h.rec.DebtBalance = -1000;
  if (AccessDbAmort().Insert() != LevelBenign) return;
  DbAEntriesFile& e = DbAEntries();
  e.clearBuffer();
  e.rec.AmortNumber = number;
  e.rec.Date = DATE(3, 1, 2024);
  e.rec.Type = amortEntry::Opening;
  e.rec.TypeDesc = "OpenBal";
  e.rec.Amount = 1000;
  e.rec.AfterTotal = -1000;
  AccessDbAEntries().Insert();
}

void AmortFixture() {
  if (AccessDbAmort().UseFile() || AccessDbAEntries().UseFile()) return;
  addAmortization(40000, 12, "Wide number");
  addAmortization(40001, 0, "No frequency");
}

}  // namespace
TREV_PROCEDURE(AmortFixture);
}  // namespace trev
