// Host faults (POSIX signals of the main thread) turned into failures, so
// that an invalid memory access, a stack overflow or a division by zero
// ends the run through the same clean-up and report as any other failure.
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/failure.hpp"

namespace squares {

struct Fault {
  textio::Error_Kind kind;
  std::string_view message;
};

// The main thread's stack, with room below it for the guard gap.
struct Stack_Region {
  std::uintptr_t low;
  std::uintptr_t high;
};

Fault Map_Fault(int signal, int code, std::uintptr_t address, Stack_Region stack) noexcept;

// What a fault becomes: the run's own end for a failure, which must not
// return.
using Fault_Ending = void (*)(const textio::Failure& failure);

// Installs the handler on an alternate signal stack, so that a stack
// overflow can still be reported. Console interrupts keep their default.
void Install_Fault_Handler(Fault_Ending end_run) noexcept;

}  // namespace squares
