#pragma once
#include <cstdint>

namespace trev {

// Integer widths of the runtime.
using BYTE = std::uint8_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;

}  // namespace trev
