// The failure report's exact form, the check-failure message, the failure
// a clean-up failure becomes, and the mapping of host faults.
#include "squares/failure_report.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "scratch_dir.hpp"
#include "squares/fault_handler_internal.hpp"
#include "textio/failure.hpp"

namespace {

using namespace squares;
using textio::Error_Kind;
using textio::Failure;

// What Write_Failure_Report puts on standard error.
std::string Report_Of(const Failure& failure) {
  test_support::Scratch_Dir dir;
  const std::string path = dir / "stderr";
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // dup2 closes whatever descriptor 2 refers to, so a duplicate has to be taken first; without it
  // the test process could not get its own standard error back for the tests that follow.
  const int saved = dup(STDERR_FILENO);
  // The redirection is made on the descriptor, so the report is caught whether it is written
  // through a stream or straight to descriptor 2.
  dup2(file, STDERR_FILENO);
  Write_Failure_Report(failure);
  // Standard error is put back before anything is checked, so that messages about failed
  // expectations do not land in the captured file. The duplicate and the file are then closed, or
  // each call would leak two descriptors.
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(file);
  return test_support::Read_File(path);
}

TEST(FailureReport, Form) {
  EXPECT_EQ(Report_Of(Failure(Error_Kind::NAME_ERROR, "s-fileio:935")),
            "\nraised ORB.IO_EXCEPTIONS.NAME_ERROR : s-fileio:935\n");
  // With an empty message the " : " separator goes too, not just the text after it.
  EXPECT_EQ(Report_Of(Failure(Error_Kind::PROGRAM_ERROR, "")), "\nraised PROGRAM_ERROR\n");
  // Carriage returns are dropped wherever they stand, in the middle and at the end alike.
  EXPECT_EQ(Report_Of(Failure(Error_Kind::DATA_ERROR, "a\rb\r")), "\nraised ORB.IO_EXCEPTIONS.DATA_ERROR : ab\n");
  // The limit of 200 characters applies to the message alone: the leading line feed, the name, the
  // separator and the closing line feed come on top of it.
  const std::string long_message(250, 'm');
  EXPECT_EQ(Report_Of(Failure(Error_Kind::STORAGE_ERROR, long_message)),
            "\nraised STORAGE_ERROR : " + std::string(200, 'm') + "\n");
}

TEST(FailureReport, PrintedNames) {
  // Three kinds print bare and the other eight carry the ORB.IO_EXCEPTIONS prefix. The rows are
  // written out by hand, so a new kind is checked only once it has a row here.
  const std::pair<Error_Kind, const char*> names[] = {
      {Error_Kind::CONSTRAINT_ERROR, "CONSTRAINT_ERROR"},
      {Error_Kind::PROGRAM_ERROR, "PROGRAM_ERROR"},
      {Error_Kind::STORAGE_ERROR, "STORAGE_ERROR"},
      {Error_Kind::STATUS_ERROR, "ORB.IO_EXCEPTIONS.STATUS_ERROR"},
      {Error_Kind::MODE_ERROR, "ORB.IO_EXCEPTIONS.MODE_ERROR"},
      {Error_Kind::NAME_ERROR, "ORB.IO_EXCEPTIONS.NAME_ERROR"},
      {Error_Kind::USE_ERROR, "ORB.IO_EXCEPTIONS.USE_ERROR"},
      {Error_Kind::DEVICE_ERROR, "ORB.IO_EXCEPTIONS.DEVICE_ERROR"},
      {Error_Kind::END_ERROR, "ORB.IO_EXCEPTIONS.END_ERROR"},
      {Error_Kind::DATA_ERROR, "ORB.IO_EXCEPTIONS.DATA_ERROR"},
      {Error_Kind::LAYOUT_ERROR, "ORB.IO_EXCEPTIONS.LAYOUT_ERROR"},
  };
  for (const auto& [kind, name] : names) EXPECT_EQ(Printed_Name(kind), name);
}

TEST(CheckFailureMessage, EachPieceOnlyWhileItFits) {
  // The cases below turn on this size. The function returns how many characters it wrote, and only
  // those are copied out, so what an earlier call left further along in the shared buffer cannot
  // show up in a later result.
  char out[200];
  auto message = [&](std::string_view place, int line, std::string_view text) {
    return std::string(out, Check_Failure_Message(place, line, text, out));
  };
  EXPECT_EQ(message("korvel", 53, "overflow check failed"), "korvel:53 overflow check failed");
  EXPECT_EQ(message("korvel", 0, "overflow check failed"), "korvel overflow check failed");
  EXPECT_EQ(message("korvel", 53, ""), "korvel:53");
  EXPECT_EQ(message(std::string(200, 'p'), 53, "x"), std::string(200, 'p'));
  EXPECT_EQ(message(std::string(250, 'p'), 53, "x"), std::string(200, 'p'));
  // 197 + ":53" is exactly 200; no room is left for the check text.
  EXPECT_EQ(message(std::string(197, 'p'), 53, "x"), std::string(197, 'p') + ":53");
  // Two characters are left after the place. ":53" needs three and is dropped whole, never cut,
  // while " x" needs exactly two and still goes in.
  EXPECT_EQ(message(std::string(198, 'p'), 53, "x"), std::string(198, 'p') + " x");
  // The text, unlike the line number, may be cut: 190 + ":5" makes 192, and the remaining eight
  // take the space and seven letters of "overflow".
  EXPECT_EQ(message(std::string(190, 'p'), 5, "overflow"), std::string(190, 'p') + ":5 overflo");
  try {
    Raise_Check_Failure(messages::Square_Overflow_Check);
    // Reached only if the call returns instead of throwing.
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Kind(), Error_Kind::CONSTRAINT_ERROR);
    EXPECT_EQ(failure.Message(), "korvel:53 overflow check failed");
  }
}

// The kind becomes PROGRAM_ERROR in both cases. A message is carried over unchanged, and the
// original kind is then no longer visible; only when there is no message does the new text name
// that kind, in its printed form with the prefix.
TEST(FinalizationFailure, KeepsTheMessageOrNamesTheFailure) {
  const Failure with = Finalization_Failure(Failure(Error_Kind::DEVICE_ERROR, "s-fileio:272"));
  EXPECT_EQ(with.Kind(), Error_Kind::PROGRAM_ERROR);
  EXPECT_EQ(with.Message(), "s-fileio:272");
  const Failure without = Finalization_Failure(Failure(Error_Kind::DEVICE_ERROR, ""));
  EXPECT_EQ(without.Kind(), Error_Kind::PROGRAM_ERROR);
  EXPECT_EQ(without.Message(), "exception ORB.IO_EXCEPTIONS.DEVICE_ERROR raised during finalization");
}

TEST(FaultMapping, SignalsAndCodes) {
  // The region includes its low end and excludes its high end: 0x700F'FFFF still counts as stack,
  // 0x7010'0000 does not. For SIGSEGV that alone separates STORAGE_ERROR from PROGRAM_ERROR here,
  // with either segment code.
  const Stack_Region stack{0x7000'0000, 0x7010'0000};
  struct Case {
    int signal;
    int code;
    std::uintptr_t address;
    Error_Kind kind;
    const char* message;
  };
  // Code numbers are reused from one signal to another, so signal and code must be matched
  // together. A known signal with an unlisted code, such as FPE_FLTDIV, and a signal without any
  // entry, such as SIGSYS, both end as "unhandled signal".
  const Case cases[] = {
      {SIGSEGV, SEGV_MAPERR, 0x7000'0010, Error_Kind::STORAGE_ERROR, "stack overflow (or erroneous memory access)"},
      {SIGSEGV, SEGV_ACCERR, 0x700F'FFFF, Error_Kind::STORAGE_ERROR, "stack overflow (or erroneous memory access)"},
      {SIGSEGV, SEGV_MAPERR, 0x8, Error_Kind::PROGRAM_ERROR, "EXCEPTION_ACCESS_VIOLATION"},
      {SIGSEGV, SEGV_MAPERR, 0x7010'0000, Error_Kind::PROGRAM_ERROR, "EXCEPTION_ACCESS_VIOLATION"},
      {SIGBUS, BUS_ADRALN, 0, Error_Kind::CONSTRAINT_ERROR, "EXCEPTION_DATATYPE_MISALIGNMENT"},
      {SIGBUS, BUS_ADRERR, 0, Error_Kind::PROGRAM_ERROR, "unhandled signal"},
      {SIGFPE, FPE_INTDIV, 0, Error_Kind::CONSTRAINT_ERROR, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
      {SIGFPE, FPE_INTOVF, 0, Error_Kind::CONSTRAINT_ERROR, "EXCEPTION_INT_OVERFLOW"},
      {SIGFPE, FPE_FLTDIV, 0, Error_Kind::PROGRAM_ERROR, "unhandled signal"},
      {SIGILL, ILL_PRVOPC, 0, Error_Kind::PROGRAM_ERROR, "EXCEPTION_PRIV_INSTRUCTION"},
      {SIGILL, ILL_ILLOPC, 0, Error_Kind::PROGRAM_ERROR, "unhandled signal"},
      {SIGTRAP, TRAP_TRACE, 0, Error_Kind::PROGRAM_ERROR, "EXCEPTION_SINGLE_STEP"},
      {SIGTRAP, TRAP_BRKPT, 0, Error_Kind::PROGRAM_ERROR, "unhandled signal"},
      {SIGSYS, 0, 0, Error_Kind::PROGRAM_ERROR, "unhandled signal"},
  };
  for (const Case& c : cases) {
    const auto& fault = Map_Fault(c.signal, c.code, c.address, stack);
    EXPECT_EQ(fault.kind, c.kind) << c.signal << "/" << c.code;
    EXPECT_EQ(fault.text, c.message) << c.signal << "/" << c.code;
  }
}

// The Windows rows, by exception code: the same table on every host.
TEST(FaultMapping, WindowsExceptionCodes) {
  // Here the caller has already judged whether the address looks like the stack. The flag tells
  // apart the two rows of 0xC000'0005; the explicit stack overflow code gives STORAGE_ERROR even
  // with the flag false.
  struct Case {
    std::uint32_t code;
    bool looks_like_stack;
    Error_Kind kind;
    const char* message;
  };
  const Case cases[] = {
      {0xC000'0005u, true, Error_Kind::STORAGE_ERROR, "stack overflow (or erroneous memory access)"},
      {0xC000'0005u, false, Error_Kind::PROGRAM_ERROR, "EXCEPTION_ACCESS_VIOLATION"},
      {0x8000'0002u, false, Error_Kind::CONSTRAINT_ERROR, "EXCEPTION_DATATYPE_MISALIGNMENT"},
      {0x8000'0004u, false, Error_Kind::PROGRAM_ERROR, "EXCEPTION_SINGLE_STEP"},
      {0xC000'0025u, false, Error_Kind::PROGRAM_ERROR, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
      {0xC000'0026u, false, Error_Kind::PROGRAM_ERROR, "EXCEPTION_INVALID_DISPOSITION"},
      {0xC000'008Cu, false, Error_Kind::CONSTRAINT_ERROR, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
      {0xC000'0094u, false, Error_Kind::CONSTRAINT_ERROR, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
      {0xC000'0095u, false, Error_Kind::CONSTRAINT_ERROR, "EXCEPTION_INT_OVERFLOW"},
      {0xC000'0096u, false, Error_Kind::PROGRAM_ERROR, "EXCEPTION_PRIV_INSTRUCTION"},
      {0xC000'00FDu, false, Error_Kind::STORAGE_ERROR, "EXCEPTION_STACK_OVERFLOW"},
  };
  for (const Case& c : cases) {
    const textio::Failure_Message* fault = Map_Exception(c.code, c.looks_like_stack);
    // A null result means the code is no fault, so the test must stop here before the pointer is
    // followed.
    ASSERT_NE(fault, nullptr) << std::hex << c.code;
    EXPECT_EQ(fault->kind, c.kind) << std::hex << c.code;
    EXPECT_EQ(fault->text, c.message) << std::hex << c.code;
  }
  // The C++ runtime's own exceptions, and anything else, are no faults.
  EXPECT_EQ(Map_Exception(0x2047'4343u, false), nullptr);
  // An unknown exception code gives null, whereas Map_Fault gives an unknown signal a
  // PROGRAM_ERROR entry of its own.
  EXPECT_EQ(Map_Exception(0xE06D'7363u, false), nullptr);
}

}  // namespace
