#pragma once
#include <string>

#include "runtime/data/FileError.h"
#include "runtime/values/Decimal.h"
#include "runtime/values/Integers.h"

namespace trev {

// The share-trading window's variables: inputs and results of 17 digits with 6 places.
// Levy, VAT and tax start at 15, 14 and 1 at every opening.
struct ShareTradeVars {
  using Value = Dec<17, 6>;
  BYTE RADIOVALUE = 1;  // 1 buy, 2 sell
  Value AMOUNT;         // number of shares
  Value PRICE;          // per share
  Value LEVY = 15;
  Value VAT = 14;  // percent
  Value TAX = 1;   // percent, on a purchase
  Value BASICLEVY, BROKERFEE, ADDEDVALUE, VATCOST, SHARETAX, COST, TRANSVALUE, TOTALPAID, EFFECTPRICE;
  Value TEST2;  // the percentage of the last band reached
  Value BREAKEVEN;
};

enum class ShareTradeOutcome {
  Done,
  Missing,         // "Please insert data" / "Tik data in asb."; nothing computed
  TooLarge,        // "The transaction value is too large for the brokerage scale."; no result changed
  FileError,       // the scale could not be read; nothing computed
  WidthsNotSaved,  // the results stand, but the bands' widths could not be written (text says why)
};

struct ShareTradeResult {
  ShareTradeOutcome outcome = ShareTradeOutcome::Done;
  // What went wrong, for the window's message: the file layer's failure, or code 0 and the
  // text when a width does not fit its field.
  FileFailure why;
};

// Adds the default brokerage scale when DbShare holds no record at all, in one transaction
// (two windows opening at once add it once). Opens the file when it is not open yet.
// Returns the file's failure, if any.
FileFailure FillBrokerScale();

// Costs of buying or selling AMOUNT shares at PRICE against the scale in DbShare. The bands
// are taken in order of their upper bound, whatever order they were stored in; a scale with no
// band charges no fee. Each band's DBS:Diff (its width) is rewritten where it changed, in one
// transaction; the results never depend on what was stored there. A result that does not fit
// its variable throws DecimalOverflow before any variable changes. DbShare's current row and
// buffer are kept.
ShareTradeResult ShareTradeCalculate(ShareTradeVars& v);

}  // namespace trev
