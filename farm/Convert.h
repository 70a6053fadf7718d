#pragma once
#include <array>
#include <string_view>

#include "runtime/values/Decimal.h"
#include "runtime/values/FString.h"
#include "runtime/values/Integers.h"
#include "runtime/window/WindowDef.h"

namespace trev {

// One unit pair of the conversions: its radio caption, its two unit texts and its two factors
// (1 unit = back factor to-units, 1 to-unit = conversion factor units), as exact decimal text.
struct ConvertPair {
  char key;
  std::string_view caption;
  std::string_view unit;
  std::string_view toUnit;
  std::string_view backFactor;
  std::string_view convFactor;
};

inline constexpr int kConvertPairCount = 26;
inline constexpr int kConvertMilesPerGallon = 14;  // reciprocal: one factor both ways
inline constexpr int kConvertFahrenheit = 26;      // factors shown only; formulas convert
extern const std::array<ConvertPair, kConvertPairCount> kConvertPairs;

// The variables of the conversions form and its two operations.
struct ConvertForm {
  FString<20> INPUT;
  BYTE RADIOVALUE = 1;
  FString<6> UNIT;
  FString<6> TOUNIT;
  Dec<19, 9> BACKFACTOR;
  Dec<19, 9> CONVFACTOR;
  FString<20> OUTPUT2;
  FString<20> OUTPUT1;

  // Sets the units and factors of RADIOVALUE's pair; the input and results keep their values.
  void choosePair();
  // Converts INPUT both ways into OUTPUT2 (unit to to-unit) and OUTPUT1 (to-unit to unit).
  void calculate();
};

// The conversions tool: started by the frame on a thread of its own.
void Convert();

}  // namespace trev
