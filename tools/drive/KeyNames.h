#pragma once
// Key names of driver scripts ("Enter", "Ctrl+F8", "Shift+C", "5") to key codes.
#include <optional>
#include <string_view>

namespace trev {

std::optional<int> keyCode(std::string_view name);
// The character a key name types into a field ("5", "Shift+A", "Space", "Plus"); none for a
// key that types none or one held with Ctrl or Alt.
std::optional<char> typedChar(std::string_view name);

}  // namespace trev
