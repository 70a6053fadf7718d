#include "maintenance/convert/ConvertFiles.h"

#include <functional>
#include <vector>

#include "core/model/Dictionary.h"
#include "runtime/window/Events.h"

namespace trev::conv {

namespace {

struct Opened {
  RelationManager& (*relate)();
  bool forceRelated;
};

const std::vector<Opened>& order() {
  static const std::vector<Opened> files = {
      {RelateDbAEntries, true}, {RelateDbBeefEntries, true}, {RelateDbBirth, false},   {RelateDbCoinage, false},
      {RelateDbCoins, false},   {RelateDbConv, false},       {RelateDbMEntries, true}, {RelateDbMonth, false},
      {RelateDbShare, false},   {RelateStatsEntries, true},  {RelateTablePos, false},  {RelateTableTel, false},
  };
  return files;
}

// How many of the twelve were opened, so that closing leaves alone what never opened.
thread_local int opened = 0;

}  // namespace

int OpenConvertedFiles() {
  opened = 0;
  for (const Opened& f : order()) {
    RelationManager& r = f.relate();
    if (f.forceRelated) r.ForceOpenRelated();
    if (int l = r.Open(); l != level::Benign) return l;
    ++opened;
  }
  AccessDbAmort().UseFile();
  AccessDbBeefGroups().UseFile();
  AccessDbMachine().UseFile();
  AccessStatsProjects().UseFile();
  return level::Benign;
}

void CloseConvertedFiles() {
  for (int i = 0; i < opened; ++i) order()[i].relate().Close();
  opened = 0;
}

}  // namespace trev::conv
