#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "farm/AreaVolume.h"
#include "farm/Convert.h"
#include "farm/FertCalib.h"
#include "farm/Movement.h"
#include "farm/SprayCalib.h"

namespace trev {
namespace {

// The Afrikaans text source of a procedure: equate (or "#caption") -> text.
std::map<std::string, std::string> readTexts(const std::string& procedure) {
  std::ifstream in(std::string(TREV_SOURCE_DIR) + "/data/lang/" + procedure + ".af");
  EXPECT_TRUE(in) << procedure;
  std::map<std::string, std::string> texts;
  std::string line;
  while (std::getline(in, line)) {
    auto tab = line.find('\t');
    EXPECT_NE(tab, std::string::npos) << procedure << ": " << line;
    if (tab == std::string::npos) continue;
    EXPECT_TRUE(texts.emplace(line.substr(0, tab), line.substr(tab + 1)).second) << "twice: " << line;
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
  std::set<std::string> equates;
  for (const ControlDef& c : def.controls()) {
    if (!hasOwnText(c)) continue;
    equates.insert(c.equate);
    EXPECT_TRUE(texts.count(c.equate)) << procedure << ": no Afrikaans for " << c.equate << " \"" << c.text << "\"";
  }
  for (const auto& [equate, text] : texts) {
    if (equate == "#caption") continue;
    EXPECT_TRUE(equates.count(equate)) << procedure << ": " << equate << " names no control with a text";
    EXPECT_FALSE(text.empty()) << procedure << ": " << equate;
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
    EXPECT_EQ(texts["?STRING" + std::to_string(i + 1)], std::string(1, kConvertPairs[i].key));
}

}  // namespace
}  // namespace trev
