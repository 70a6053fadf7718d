#pragma once
#include <optional>
#include <string_view>

#include "core/forms/Bilingual.h"
#include "runtime/values/FString.h"
#include "runtime/values/Integers.h"

namespace trev {

// Periods per year offered by the frequency option of the financial forms, in window order.
inline constexpr SHORT PaymentFrequencies[] = {1, 2, 4, 6, 12, 52, 365};

// The program's own frequency text for a number of periods per year; language 2 is
// Afrikaans, any other English. No text for a value outside the option.
std::optional<std::string_view> frequencyText(SHORT periodsPerYear, int language);

// Sets FREQUENCY for the chosen value; a value outside the option leaves it as it was.
void setFrequency(FString<20>& frequency, SHORT periodsPerYear, int language);

}  // namespace trev
