// How a failed run reports itself: the printed names of the error kinds,
// the check-failure message, the failure raised when the final clean-up
// itself fails, and the one-line report on standard error.
#pragma once

#include <cstddef>
#include <string_view>

#include "squares/program_messages.hpp"
#include "textio/failure.hpp"

namespace squares {

std::string_view Printed_Name(textio::Error_Kind kind) noexcept;

// Builds "place:line check_text" into `out` (200 characters), each piece
// only while it fits; returns the length.
std::size_t Check_Failure_Message(std::string_view place, int line, std::string_view check_text, char* out) noexcept;

// CONSTRAINT_ERROR with a check-failure message.
[[noreturn]] void Raise_Check_Failure(const messages::Check_Place& check);

// The PROGRAM_ERROR that a failure inside the final clean-up becomes.
textio::Failure Finalization_Failure(const textio::Failure& inside) noexcept;

// LF, "raised ", the printed name, " : " and the message when there is
// one, LF; carriage returns left out. Written a character at a time
// straight to the standard error descriptor: it takes no memory and a
// character the host refuses is simply lost.
void Write_Failure_Report(const textio::Failure& failure) noexcept;

}  // namespace squares
