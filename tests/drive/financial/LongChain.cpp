// A chain as long as the form's periods allow (9999), started without typing the count.
#include "runtime/values/Number.h"
#include "runtime/window/ProcedureRegistry.h"

namespace trev {

void PayInput(SHORT remaining, SHORT counter, const Number& presentValue, const Number& initialInvestment,
              const Number& inflow, const Number& factor);

void PayInputChain9999() { PayInput(10000, 0, 0, 100, 1, Number::parse("1.000100")); }
TREV_PROCEDURE(PayInputChain9999);

}  // namespace trev
