// Host faults (POSIX signals of the main thread) turned into failures, so
// that an invalid memory access, a stack overflow or a division by zero
// ends the run through the same clean-up and report as any other failure.
#pragma once

#include "textio/failure.hpp"

namespace squares {

// What a fault becomes: the run's own end for a failure, which must not
// return.
using Fault_Ending = void (*)(const textio::Failure& failure);

// Installs the handler on an alternate signal stack, so that a stack
// overflow can still be reported. Console interrupts keep their default.
void Install_Fault_Handler(Fault_Ending end_run) noexcept;

}  // namespace squares
