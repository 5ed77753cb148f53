// The fault table on its own: which failure a fault becomes, on each host.
// Apart from the handlers so that every row can be checked without
// faulting for real, and the Windows rows on any host.
#pragma once

#include <cstdint>

#include "textio/messages.hpp"

namespace squares {

// The main thread's stack, with room below it for the guard gap.
struct Stack_Region {
  std::uintptr_t low;
  std::uintptr_t high;
};

// The POSIX host: a fault signal, its si_code and its address.
const textio::Failure_Message& Map_Fault(int signal, int code, std::uintptr_t address, Stack_Region stack) noexcept;

// The Windows host: a structured exception's code, and for an access
// violation whether the data address is a multiple of 4 with readable
// memory 4096 bytes above it (the host's sign of a stack overflow). Null
// for a code that is no fault (a C++ exception, say), which the handler
// leaves alone.
const textio::Failure_Message* Map_Exception(std::uint32_t code, bool looks_like_stack) noexcept;

}  // namespace squares
