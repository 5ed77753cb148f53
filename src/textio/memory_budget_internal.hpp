// The budget's arithmetic and state, apart from the allocator, so that the
// reading of VESK_MEMORY_LIMIT and the accounting can be checked directly.
#pragma once

#include <cstdint>

namespace textio {

// The kibibyte count of the variable's text, read as atoi reads a decimal
// integer, clamped to the int range instead of overflowing.
std::int32_t Parse_Kibibytes(const char* text) noexcept;

// Budget in bytes for a VESK_MEMORY_LIMIT value (null: not set): kibibytes
// times 1024 plus the 4096-byte reserve, held within 0 .. 4294967295.
std::uint32_t Budget_From_Setting(const char* setting) noexcept;

// What remains of the budget, and starting over as if no allocation had
// been made yet.
std::uint32_t Remaining_Budget() noexcept;
void Reset_Budget() noexcept;

}  // namespace textio
