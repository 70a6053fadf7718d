/*
 * Maps a count of periods per year to its Afrikaans or English name by a linear search of a table
 * holding the seven values of PaymentFrequencies; setFrequency stores the name found and leaves
 * the field unchanged when there is none.
 */
#include "financial/PaymentFrequency.h"

namespace trev {

namespace {
struct FrequencyText {
  SHORT value;
  std::string_view afrikaans;
  std::string_view english;
};
constexpr FrequencyText Texts[] = {
    {1, "Jaarliks", "Yearly"},        {2, "6 maandeliks", "6 monthly"}, {4, "3 maandeliks", "3 monthly"},
    {6, "2 maandeliks", "2 monthly"}, {12, "Maandeliks", "Monthly"},    {52, "Weekliks", "Weekly"},
    {365, "Daagliks", "Daily"},
};
}  // namespace

std::optional<std::string_view> frequencyText(SHORT periodsPerYear, int language) {
  for (const auto& t : Texts)
    if (t.value == periodsPerYear) return bilingual(language, t.afrikaans, t.english);
  return std::nullopt;
}

void setFrequency(FString<20>& frequency, SHORT periodsPerYear, int language) {
  if (auto text = frequencyText(periodsPerYear, language)) frequency = *text;
}

}  // namespace trev
