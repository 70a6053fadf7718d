#pragma once
#include <string_view>

namespace trev {

// The text of a message pair in the given language: Afrikaans for 2, English otherwise.
inline std::string_view bilingual(int language, std::string_view afrikaans, std::string_view english) {
  return language == 2 ? afrikaans : english;
}

}  // namespace trev
