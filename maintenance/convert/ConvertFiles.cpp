#include "maintenance/convert/ConvertFiles.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/model/Dictionary.h"
#include "runtime/window/Events.h"

namespace trev::conv {

namespace {

enum class Conversion { None, Open, OpenRelated, Use };

struct Converted {
  std::string_view label;
  RelationManager& (*relate)();
  FileManager& (*access)();
  Conversion how;
};

// The files TrevConv opens, in the order of their labels.
const std::vector<Converted>& files() {
  static const std::vector<Converted> list = [] {
    std::vector<Converted> all = {
#define TREV_MODEL_FILE(label, member, conversion) {#label, Relate##label, Access##label, Conversion::conversion},
#include "core/model/ModelFiles.def"
#undef TREV_MODEL_FILE
    };
    std::erase_if(all, [](const Converted& f) { return f.how == Conversion::None; });
    std::sort(all.begin(), all.end(), [](const Converted& a, const Converted& b) { return a.label < b.label; });
    return all;
  }();
  return list;
}

// The files opened so far, in the list's order, so that closing leaves alone what never opened.
thread_local std::vector<const Converted*> opened;

}  // namespace

int OpenConvertedFiles() {
  opened.clear();
  for (const Converted& f : files()) {
    if (f.how == Conversion::Use) continue;
    RelationManager& r = f.relate();
    if (f.how == Conversion::OpenRelated) r.ForceOpenRelated();
    if (int l = r.Open(); l != level::Benign) return l;
    opened.push_back(&f);
  }
  // The parents, once their children have opened them through their relations.
  for (const Converted& f : files())
    if (f.how == Conversion::Use) f.access().UseFile();
  return level::Benign;
}

void CloseConvertedFiles() {
  for (const Converted* f : opened) f->relate().Close();
  opened.clear();
}

}  // namespace trev::conv
