// The failures the program itself raises, beside the layer's (which are in
// textio/messages.hpp): the fault table, and the check that a square fits.
#pragma once

#include <string_view>

#include "textio/messages.hpp"

namespace squares::messages {

using textio::Error_Kind;
using textio::Failure_Message;

// The fault table: one entry per kind of host fault.
inline constexpr Failure_Message Stack_Overflow{Error_Kind::STORAGE_ERROR,
                                                "stack overflow (or erroneous memory access)"};
inline constexpr Failure_Message Access_Violation{Error_Kind::PROGRAM_ERROR, "EXCEPTION_ACCESS_VIOLATION"};
inline constexpr Failure_Message Datatype_Misalignment{Error_Kind::CONSTRAINT_ERROR, "EXCEPTION_DATATYPE_MISALIGNMENT"};
inline constexpr Failure_Message Int_Divide_By_Zero{Error_Kind::CONSTRAINT_ERROR, "EXCEPTION_INT_DIVIDE_BY_ZERO"};
inline constexpr Failure_Message Int_Overflow{Error_Kind::CONSTRAINT_ERROR, "EXCEPTION_INT_OVERFLOW"};
inline constexpr Failure_Message Privileged_Instruction{Error_Kind::PROGRAM_ERROR, "EXCEPTION_PRIV_INSTRUCTION"};
inline constexpr Failure_Message Single_Step{Error_Kind::PROGRAM_ERROR, "EXCEPTION_SINGLE_STEP"};
inline constexpr Failure_Message Unhandled_Signal{Error_Kind::PROGRAM_ERROR, "unhandled signal"};

inline constexpr const Failure_Message* Every_Fault_Message[] = {
    &Stack_Overflow, &Access_Violation,       &Datatype_Misalignment, &Int_Divide_By_Zero,
    &Int_Overflow,   &Privileged_Instruction, &Single_Step,           &Unhandled_Signal,
};

// The check that a square fits in an Integer: the place, line and check
// text its CONSTRAINT_ERROR message is built from.
struct Check_Place {
  std::string_view place;
  int line;
  std::string_view check_text;
};
inline constexpr Check_Place Square_Overflow_Check{"korvel", 53, "overflow check failed"};

}  // namespace squares::messages
