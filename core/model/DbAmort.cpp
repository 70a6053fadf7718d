/*
 * Declares the DbAmort file's name, prefix, version, layout and its single key once for the whole
 * process, and hands each thread its own instance of the file.
 */
#include "core/model/DbAmort.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& DbAmortFile::declaration() {
  using R = DbAmortRecord;
  // A function-local static, so it is built once, on first call, even with several threads.
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "DbAmort";
    f.prefix = "DBA";
    f.physicalName = "DBAMORT";
    f.version = 3;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, AmortNumber),
        TREV_FIELD(R, Desciption),
        TREV_FIELD(R, DebtBalance),
        TREV_FIELD(R, Frequency),
        TREV_FIELD(R, NumbEntries),
        TREV_FIELD(R, FirstEntry),
        TREV_FIELD(R, LastEntry),
        TREV_FIELD(R, StartDebt),
        TREV_FIELD(R, TotalPayments),
        TREV_FIELD(R, TotalInterest),
        TREV_FIELD(R, TotalRedemption),
        TREV_FIELD(R, TotalDebit),
        TREV_FIELD(R, TotalCredit),
    });
    f.keys = {
        {"KeyNumber", {{0}}, true, true, true, true, "KeyNumber"},
    };
    return f;
  }();
  return d;
}

// Each thread gets its own file and record buffer from modelThread().
DbAmortFile& DbAmort() { return modelThread().dbAmort; }

}  // namespace trev
