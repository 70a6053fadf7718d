#include <gtest/gtest.h>

#include "kits/zip/ArchiveLimits.h"

namespace {

constexpr std::uint64_t MB = 1 << 20, GB = std::uint64_t(1) << 30;

TEST(ArchiveLimits, FreeSpaceAlwaysAndTheRatioOnlyAboveItsThreshold) {
  struct Case {
    std::uint64_t declared, compressed, free;
    const char* refusal;  // a part of the reason; "" = accepted
  } cases[] = {
      {200 * MB, 40 * MB, 10 * GB, ""},
      {10 * GB, 10 * GB, 10 * GB, ""},  // exactly the free space
      {10 * GB + 1, 10 * GB, 10 * GB, "only 10240 MB are free"},
      {GB, 1, 10 * GB, ""},                        // any ratio up to the threshold
      {GB + 1, 0, 10 * GB, "more than 100 to 1"},  // nothing compressed at all
      {2 * GB, 2 * GB / 100 + 1, 10 * GB, ""},     // just within the limit
      {2 * GB, 2 * GB / 100 - 1000, 10 * GB, "more than 100 to 1 above 1024 MB"},
      {~std::uint64_t(0), 1, ~std::uint64_t(0), "more than 100 to 1"},  // no wrap-around
  };
  for (const auto& c : cases) {
    const std::string r = trev::zip::sizeRefusal(c.declared, c.compressed, c.free);
    if (*c.refusal == '\0')
      EXPECT_EQ(r, "") << c.declared << "/" << c.compressed;
    else
      EXPECT_NE(r.find(c.refusal), std::string::npos) << c.declared << "/" << c.compressed << ": " << r;
  }
}

}  // namespace
