// The program's one allocator. Every block the program takes (the start-up
// work area, file records, names, forms, temporary-name entries, the
// buffers given to the input's and the output's streams) is counted
// against a budget read from VESK_MEMORY_LIMIT at the first allocation, so
// that a run can be held to a fixed amount of memory and fails cleanly with
// STORAGE_ERROR when it would go beyond it.
#pragma once

#include <cstddef>

namespace textio {

// Takes n bytes (0 counts as 1); raises STORAGE_ERROR "heap memory limit
// exceeded", "heap exhausted" or "object too large".
void* Allocate(std::size_t n);

// The same request for a block the program can do without: null, and
// nothing raised, when the budget or the host refuses it.
void* Allocate_If_Possible(std::size_t n) noexcept;

// Gives a block from Allocate or Allocate_If_Possible back; null is ignored.
void Release(void* block) noexcept;

}  // namespace textio
