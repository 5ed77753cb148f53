// Host faults (POSIX signals, or structured exceptions on Windows) turned
// into failures, so that an invalid memory access, a stack overflow or a
// division by zero ends the run through the same clean-up and report as
// any other failure.
#pragma once

#include "textio/failure.hpp"

namespace squares {

// What a fault becomes: the run's own end for a failure, which must not
// return.
using Fault_Ending = void (*)(const textio::Failure& failure);

// Installs the handler with a stack of its own, so that a stack overflow
// can still be reported. Console interrupts keep their default.
void Install_Fault_Handler(Fault_Ending end_run) noexcept;

// The rest of the host's process set-up: a failed write (to a closed pipe,
// past the file-size limit) must fail like any other write instead of
// ending the process with rows still in a buffer.
void Set_Up_Process() noexcept;

}  // namespace squares
