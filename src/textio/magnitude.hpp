// The magnitude of a signed 32-bit value as an unsigned one, so that
// -2147483648 needs no special case and cannot overflow: what a field's
// digits and a square are computed from.
#pragma once

#include <cstdint>

namespace textio {

inline std::uint32_t Magnitude(std::int32_t item) noexcept {
  return item < 0 ? 0u - static_cast<std::uint32_t>(item) : static_cast<std::uint32_t>(item);
}

}  // namespace textio
