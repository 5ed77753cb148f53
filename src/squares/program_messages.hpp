// The failures the program itself raises, beside the layer's (which are in
// textio/messages.hpp): the fault table, and the check that a square fits.
#pragma once

#include <string_view>

#include "textio/messages.hpp"

namespace squares::messages {

using textio::Error_Kind;
using textio::Failure_Message;

// The fault table: one entry per kind of host fault, written once as
// ENTRY(name, kind, text); the named constants and the list of them all
// are made from it.
#define SQUARES_FAULT_MESSAGES(ENTRY)                                                  \
  ENTRY(Stack_Overflow, STORAGE_ERROR, "stack overflow (or erroneous memory access)")  \
  ENTRY(Access_Violation, PROGRAM_ERROR, "EXCEPTION_ACCESS_VIOLATION")                 \
  ENTRY(Datatype_Misalignment, CONSTRAINT_ERROR, "EXCEPTION_DATATYPE_MISALIGNMENT")    \
  ENTRY(Int_Divide_By_Zero, CONSTRAINT_ERROR, "EXCEPTION_INT_DIVIDE_BY_ZERO")          \
  ENTRY(Int_Overflow, CONSTRAINT_ERROR, "EXCEPTION_INT_OVERFLOW")                      \
  ENTRY(Privileged_Instruction, PROGRAM_ERROR, "EXCEPTION_PRIV_INSTRUCTION")           \
  ENTRY(Single_Step, PROGRAM_ERROR, "EXCEPTION_SINGLE_STEP")                           \
  ENTRY(Unhandled_Signal, PROGRAM_ERROR, "unhandled signal")                           \
  ENTRY(Noncontinuable_Exception, PROGRAM_ERROR, "EXCEPTION_NONCONTINUABLE_EXCEPTION") \
  ENTRY(Invalid_Disposition, PROGRAM_ERROR, "EXCEPTION_INVALID_DISPOSITION")           \
  ENTRY(Array_Bounds_Exceeded, CONSTRAINT_ERROR, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED")    \
  ENTRY(Stack_Overflow_Exception, STORAGE_ERROR, "EXCEPTION_STACK_OVERFLOW")

// Defined once, in program_messages.cpp: a fault's message is told by its
// address, and one plain definition keeps that address the same in every
// file without the linker having to merge copies.
#define SQUARES_MESSAGE_DECLARATION(name, kind, text) extern const Failure_Message name;
SQUARES_FAULT_MESSAGES(SQUARES_MESSAGE_DECLARATION)
#undef SQUARES_MESSAGE_DECLARATION

#define SQUARES_MESSAGE_ADDRESS(name, kind, text) &(name),
inline constexpr const Failure_Message* Every_Fault_Message[] = {SQUARES_FAULT_MESSAGES(SQUARES_MESSAGE_ADDRESS)};
#undef SQUARES_MESSAGE_ADDRESS

// A failure that has no message of its own and happens inside the final
// clean-up is reported as PROGRAM_ERROR with the message: the prefix, the
// failure's printed name, the suffix.
inline constexpr std::string_view Finalization_Prefix = "exception ";
inline constexpr std::string_view Finalization_Suffix = " raised during finalization";

// The check that a square fits in an Integer: the place, line and check
// text its CONSTRAINT_ERROR message is built from.
struct Check_Place {
  std::string_view place;
  int line;
  std::string_view check_text;
};
inline constexpr Check_Place Square_Overflow_Check{"korvel", 53, "overflow check failed"};

}  // namespace squares::messages
