// The program's one allocator. Every block the program takes (the start-up
// work area, file records, names, forms, temporary-name entries) is counted
// against a budget read from VESK_MEMORY_LIMIT at the first allocation, so
// that a run can be held to a fixed amount of memory and fails cleanly with
// STORAGE_ERROR when it would go beyond it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textio {

// Takes n bytes (0 counts as 1); raises STORAGE_ERROR "heap memory limit
// exceeded", "heap exhausted" or "object too large".
void* Allocate(std::size_t n);

// Gives a block from Allocate back; null is ignored.
void Release(void* block) noexcept;

// The kibibyte count of the variable's text, read as atoi reads a decimal
// integer, clamped to the int range instead of overflowing.
std::int32_t Parse_Kibibytes(const char* text) noexcept;

// Budget in bytes for a VESK_MEMORY_LIMIT value (null: not set): kibibytes
// times 1024 plus the 4096-byte reserve, held within 0 .. 4294967295.
std::uint32_t Budget_From_Setting(const char* setting) noexcept;

// For tests: what remains of the budget, and starting over as if no
// allocation had been made yet.
std::uint32_t Remaining_Budget() noexcept;
void Reset_Budget_For_Testing() noexcept;

}  // namespace textio
