#include <gtest/gtest.h>

#include <set>

#include "core/lang/AfrikaansTexts.h"
#include "farm/Convert.h"

namespace trev {
namespace {

// The hot-key letters beside the pair radios stay A to Z in every language, one each.
TEST(LanguageTexts, PairLettersStayTheSame) {
  auto texts = readAfrikaansTexts(std::string(TREV_SOURCE_DIR) + "/data/lang/Convert.af");
  EXPECT_TRUE(texts.errors.empty());
  std::set<std::string> letters;
  for (int i = 0; i < kConvertPairCount; ++i) {
    const AfControlText* letter = texts.find("?STRING" + std::to_string(i + 1));
    ASSERT_TRUE(letter) << i + 1;
    EXPECT_EQ(letter->text, std::string(1, kConvertPairs[i].key));
    letters.insert(letter->text);
  }
  EXPECT_EQ(letters.size(), std::size_t(kConvertPairCount)) << "two pairs share a hot key";
}

}  // namespace
}  // namespace trev
