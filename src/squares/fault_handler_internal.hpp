// The fault table on its own: which failure a signal, its code and its
// address become. Apart from the handler so that every row can be checked
// without faulting for real.
#pragma once

#include <cstdint>

#include "textio/messages.hpp"

namespace squares {

// The main thread's stack, with room below it for the guard gap.
struct Stack_Region {
  std::uintptr_t low;
  std::uintptr_t high;
};

const textio::Failure_Message& Map_Fault(int signal, int code, std::uintptr_t address, Stack_Region stack) noexcept;

}  // namespace squares
