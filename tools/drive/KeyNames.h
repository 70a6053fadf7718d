#pragma once
// Key names of driver scripts ("Enter", "Ctrl+F8", "Shift+C", "5") to key codes.
#include <optional>
#include <string_view>

namespace trev {

std::optional<int> keyCode(std::string_view name);

}  // namespace trev
