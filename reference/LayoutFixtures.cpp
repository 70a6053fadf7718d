// How the layout check and the screenshots open this folder's windows that cannot simply be
// started by name (runtime/window/LayoutFixture.h), and the records they show. Compiled into
// the fixture library that only those programs link, never into the program itself.
#include <utility>

#include "core/model/DataModel.h"
#include "runtime/window/LayoutFixture.h"

namespace trev {

namespace {
// A few rows, so that the list shows what it holds; PostCodes is pictured adding one.
void someCodes() {
  if (AccessTablePos().Open() == 0) {
    auto& f = TablePos();
    if (f.records() != 0) {  // the second language's run finds them there
      AccessTablePos().Close();
      return;
    }
    const char* rows[][4] = {{"Arcadia", "0083", "0007", "Pretoria"},
                             {"Kaapstad", "8000", "8001", "Kaapstad"},
                             {"Pietersburg", "0699", "0700", "Polokwane"}};
    for (auto& r : rows) {
      f.clearBuffer();
      f.rec.PostOffice = r[0];
      f.rec.PosKode = r[1];
      f.rec.StraatKode = r[2];
      f.rec.PlekNaam = r[3];
      f.add();
    }
    AccessTablePos().Close();
  }
  if (AccessTableTel().Open() == 0) {
    auto& f = TableTel();
    for (auto& r : {std::pair{"Bloemfontein", "051"}, std::pair{"Pretoria", "012"}}) {
      f.clearBuffer();
      f.rec.PlekNaam = r.first;
      f.rec.SkakelKode = r.second;
      f.add();
    }
    AccessTableTel().Close();
  }
}
}  // namespace

TREV_LAYOUT_FIXTURE(PostCodes, {.data = someCodes, .steps = {{"?INSERT", ""}, {"?POS:PostOffice", "Zeerust"}}});
TREV_LAYOUT_FIXTURE(DialCodes, {.data = someCodes});

}  // namespace trev
