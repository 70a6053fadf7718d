#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "farm/AreaVolume.h"
#include "farm/Convert.h"
#include "farm/FertCalib.h"
#include "farm/Movement.h"
#include "farm/SprayCalib.h"

namespace trev {
namespace {

// One line of a procedure's Afrikaans texts: equate, text, status message, tip (an empty
// column keeps the English one).
struct AfLine {
  std::string text, tip;
};

// The Afrikaans text source of a procedure: equate (or "#caption") -> its line.
std::map<std::string, AfLine> readTexts(const std::string& procedure) {
  std::ifstream in(std::string(TREV_SOURCE_DIR) + "/data/lang/" + procedure + ".af");
  EXPECT_TRUE(in) << procedure;
  std::map<std::string, AfLine> texts;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> columns;
    std::stringstream s(line);
    for (std::string c; std::getline(s, c, '\t');) columns.push_back(c);
    EXPECT_GE(columns.size(), 2u) << procedure << ": " << line;
    if (columns.size() < 2) continue;
    AfLine l{columns[1], columns.size() > 3 ? columns[3] : ""};
    EXPECT_TRUE(texts.emplace(columns[0], l).second) << "twice: " << line;
  }
  return texts;
}

bool hasOwnText(const ControlDef& c) {
  if (c.text.empty()) return false;
  switch (c.kind) {
    case ControlKind::Prompt:
    case ControlKind::Button:
    case ControlKind::Radio:
    case ControlKind::Option:
    case ControlKind::Group:
      return true;
    case ControlKind::String:
      return !c.var.isBound();
    default:
      return false;
  }
}

// Every control with a text of its own has its Afrikaans text, and every line names a control.
void checkTexts(const std::string& procedure, const WindowDef& def) {
  auto texts = readTexts(procedure);
  EXPECT_TRUE(texts.count("#caption")) << procedure;
  auto of = [&](const std::string& equate) {
    auto it = texts.find(equate);
    return it == texts.end() ? AfLine{} : it->second;
  };
  std::set<std::string> equates, tips;
  for (const ControlDef& c : def.controls()) {
    if (!c.tip.empty()) {
      tips.insert(c.equate);
      EXPECT_FALSE(of(c.equate).tip.empty()) << procedure << ": no Afrikaans tip for " << c.equate;
    }
    if (!hasOwnText(c)) continue;
    equates.insert(c.equate);
    EXPECT_FALSE(of(c.equate).text.empty()) << procedure << ": no Afrikaans for " << c.equate << " \"" << c.text << "\"";
  }
  for (const auto& [equate, line] : texts) {
    if (equate == "#caption") continue;
    if (line.text.empty())
      EXPECT_TRUE(tips.count(equate)) << procedure << ": " << equate << " has neither a text nor a tip";
    else
      EXPECT_TRUE(equates.count(equate)) << procedure << ": " << equate << " names no control with a text";
  }
}

TEST(LanguageTexts, EveryWindowIsCovered) {
  ConvertForm convert;
  checkTexts("Convert", convertWindow(convert));
  AreaVolumeForm area;
  checkTexts("AreaVolume", areaVolumeWindow(area));
  FertCalibForm fert;
  checkTexts("FertCalib", fertCalibWindow(fert));
  SprayCalibForm spray;
  checkTexts("SprayCalib", sprayCalibWindow(spray));
  MovementForm movement;
  checkTexts("Movement", movementWindow(movement));
}

// The hot-key letters beside the pair radios stay A to Z in every language.
TEST(LanguageTexts, PairLettersStayTheSame) {
  auto texts = readTexts("Convert");
  for (int i = 0; i < kConvertPairCount; ++i)
    EXPECT_EQ(texts["?STRING" + std::to_string(i + 1)].text, std::string(1, kConvertPairs[i].key));
}

}  // namespace
}  // namespace trev
