/*
 * Checks frequencyText for every payment option in both languages, and that setFrequency keeps the
 * text for a value outside the options.
 */
#include "financial/PaymentFrequency.h"

#include <gtest/gtest.h>

namespace trev {
namespace {

TEST(PaymentFrequency, TextsPerLanguage) {
  struct Case {
    SHORT value;
    const char* english;
    const char* afrikaans;
  };
  const Case cases[] = {{1, "Yearly", "Jaarliks"},        {2, "6 monthly", "6 maandeliks"},
                        {4, "3 monthly", "3 maandeliks"}, {6, "2 monthly", "2 maandeliks"},
                        {12, "Monthly", "Maandeliks"},    {52, "Weekly", "Weekliks"},
                        {365, "Daily", "Daagliks"}};
  for (const auto& c : cases) {
    EXPECT_EQ(frequencyText(c.value, 1), c.english);
    EXPECT_EQ(frequencyText(c.value, 3), c.english);  // any language but 2 is English
    EXPECT_EQ(frequencyText(c.value, 2), c.afrikaans);
  }
}

TEST(PaymentFrequency, ValueOutsideTheOptionKeepsText) {
  FString<20> f = "Weekliks";
  // 3 is not one of the options, so the Afrikaans text stays; 12 then replaces it.
  setFrequency(f, 3, 2);
  EXPECT_EQ(f.trimmed(), "Weekliks");
  setFrequency(f, 12, 2);
  EXPECT_EQ(f.trimmed(), "Maandeliks");
}

}  // namespace
}  // namespace trev
