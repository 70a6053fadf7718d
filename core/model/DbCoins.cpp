/*
 * Describes the denomination file once and formats a denomination as a column header.
 */
#include "core/model/DbCoins.h"

#include "core/model/DataModelThread.h"

namespace trev {

const FileDecl& DbCoinsFile::declaration() {
  using R = DbCoinsRecord;
  static const FileDecl d = [] {
    FileDecl f;
    f.label = "DbCoins";
    f.prefix = "DBC";
    f.physicalName = "DBCOINS";
    f.version = 1;
    f.layout = makeLayout<R>({
        TREV_FIELD(R, Amount),
        TREV_FIELD(R, Checked),
    });
    f.keys = {
        {"KeyAmount", {{0, true}}, true, false, true, false, "KeyAmount"},
    };
    return f;
  }();
  return d;
}

DbCoinsFile& DbCoins() { return modelThread().dbCoins; }

// isInteger picks the decimals: 5.00 is whole and prints with none, while 0.25 prints with two.
std::string coinHeader(const Number& amount) { return amount.isInteger() ? amount.text(0) : amount.text(2); }

}  // namespace trev
