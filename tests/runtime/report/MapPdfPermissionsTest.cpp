/*
 * Table-driven test of MapPdfPermissions: which engine names it accepts and how it moves the
 * permission bits.
 */
#include "runtime/report/MapPdfPermissions.h"

#include <gtest/gtest.h>

namespace trev {
namespace {

TEST(MapPdfPermissions, MapsEachBitUpOnePlace) {
  struct Case {
    const char* engine;
    long bits;
    long expected;
  };
  // Korimba matches in any case and with trailing spaces; bits 2 to 16 double (30 gives 60), while
  // bits 1, 32 and 64, and other engines, give 0.
  const Case cases[] = {
      {"Korimba", 2, 4},   {"Korimba", 4, 8},           {"Korimba", 8, 16},
      {"Korimba", 16, 32}, {"korimba", 2 | 16, 36},     {"KORIMBA   ", 30, 60},
      {"Korimba", 0, 0},   {"Korimba", 1 | 32 | 64, 0}, {"Other", 2, 0},
      {"", 30, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MapPdfPermissions(c.engine, c.bits), c.expected) << c.engine << " " << c.bits;
}

}  // namespace
}  // namespace trev
