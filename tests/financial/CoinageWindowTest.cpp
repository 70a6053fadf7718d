// The coinage window through the headless desktop: what the scripts cannot read.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/model/DataModel.h"
#include "financial/CoinageCalc.h"
#include "tests/runtime/window/DeskFixture.h"

namespace trev {

void Change();

namespace {

class CoinageWindow : public DeskFixture {};

TEST_F(CoinageWindow, HeadsItsColumnsWithTheDenominationsAndKeepsItsRowsOutOfTheDataFolder) {
  START(Change);
  rest();
  auto w = desk.newest();
  ASSERT_TRUE(w.has_value());
  std::vector<std::string> headings;
  for (const ColumnDef& c : w->control(w->number("?LIST"))->columns) headings.push_back(c.header);
  EXPECT_EQ(headings, (std::vector<std::string>{"Units", "200", "100", "50", "20", "10", "5", "2", "1", "0.50", "0.20",
                                                "0.10", "0.05", "0.02", "0.01"}));
  type(w->number("?AMOUNT"), "388.88");
  press(w->number("?OK"));
  EXPECT_EQ(desk.newest()->control(w->number("?LIST"))->rows.size(), 1u);
  // The rows live in the window's own store: the shared coinage file is never made here.
  for (const auto& e : std::filesystem::directory_iterator("."))
    EXPECT_NE(e.path().filename().string().rfind("DBCOINAG", 0), 0u) << e.path();
  press(w->number("?CANCEL"));
  EXPECT_FALSE(desk.newest().has_value());
}

}  // namespace
}  // namespace trev
