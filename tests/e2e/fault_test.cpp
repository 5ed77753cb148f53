// End-to-end: host faults caused for real end the run through the clean-up
// and the report, like any other failure; and so does a final clean-up
// that fails after the body returned.
#include <gtest/gtest.h>
#include <signal.h>

#include "build_paths.hpp"
#include "e2e_helpers.hpp"

namespace {

using namespace e2e;
using test_support::Read_File;
using test_support::Run_Options;
using test_support::Scratch_Dir;

struct Fault_Case {
  const char* mode;
  bool real_fault;  // the sanitizers take these for themselves
  std::string printed_name;
  std::string message;
  int exit_status;
  std::string out;                        // standard output: the clean-up ends its partial line
  std::string probe_file;                 // the output file: likewise
  std::vector<int> blocked_signals = {};  // blocked by the parent that starts it
  int signal = 0;                         // the signal that ends it, when one does
};

void PrintTo(const Fault_Case& c, std::ostream* os) { *os << c.mode; }

// An integer division by zero traps on x86 and s390x; 32-bit Arm's C
// runtime raises SIGFPE itself, a signal the process sends itself, which
// like any signal sent takes its default action: the process ends by it,
// with nothing closed. Elsewhere the division gives some value, and the
// run completes (see fault_probe.cpp).
#if defined(__x86_64__) || defined(__i386__) || defined(__s390x__)
constexpr bool Division_Traps = true;
#else
constexpr bool Division_Traps = false;
#endif

Fault_Case Divide_Case(std::vector<int> blocked) {
#if defined(__arm__)
  return {"divide", false, "", "", -1, "x", "", std::move(blocked), SIGFPE};
#endif
  if (!Division_Traps) return {"divide", false, "", "", 0, "x\n", "partial\n", std::move(blocked)};
  return {"divide", true,  "CONSTRAINT_ERROR", "EXCEPTION_INT_DIVIDE_BY_ZERO",
          1,        "x\n", "partial\n",        std::move(blocked)};
}

class Fault : public ::testing::TestWithParam<Fault_Case> {};

TEST_P(Fault, EndsInTheCleanUpAndTheReport) {
  const Fault_Case& c = GetParam();
#ifdef SQUARES_SANITIZED
  if (c.real_fault) GTEST_SKIP() << "the sanitizers take these faults for themselves";
#endif
  // Under emulation the emulator reports a death by signal itself.
  if (c.signal != 0) SKIP_UNDER_EMULATION("a death by signal with no message");
  Scratch_Dir dir;
  Run_Options options;
  options.directory = dir.path();
  options.blocked_signals = c.blocked_signals;
  const auto result = test_support::Run_Program(test_support::Fault_Probe_Path(), {c.mode}, options);
  EXPECT_EQ(result.err, c.printed_name.empty() ? "" : Report(c.printed_name, c.message));
  EXPECT_EQ(result.exit_status, c.exit_status);
  EXPECT_EQ(result.signal, c.signal);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(Read_File(dir / "probe.txt"), c.probe_file);
}

INSTANTIATE_TEST_SUITE_P(
    Real, Fault,
    ::testing::Values(Fault_Case{"none", false, "", "", 0, "x\n", "partial\n"},
                      Fault_Case{"access", true, "PROGRAM_ERROR", "EXCEPTION_ACCESS_VIOLATION", 1, "x\n", "partial\n"},
                      Fault_Case{"recursion", true, "STORAGE_ERROR", "stack overflow (or erroneous memory access)", 1,
                                 "x\n", "partial\n"},
                      // A parent that left the fault signals blocked does not
                      // make the fault a silent death.
                      Fault_Case{"recursion",
                                 true,
                                 "STORAGE_ERROR",
                                 "stack overflow (or erroneous memory access)",
                                 1,
                                 "x\n",
                                 "partial\n",
                                 {SIGSEGV, SIGBUS}},
                      Divide_Case({SIGFPE}), Divide_Case({}),
                      // A fault inside the clean-up ends the process there: no report, no
                      // further closing, exit status 1.
                      Fault_Case{"nested", true, "", "", 1, "x", ""},
                      // A run that completes but whose final clean-up cannot close a file:
                      // the clean-up stops there (nothing after it is closed or ended by
                      // the program) and the run fails with the close's failure.
                      Fault_Case{"cleanup_fails", false, "PROGRAM_ERROR", "s-fileio:272", 1, "x", "partial"}),
    [](const auto& param_info) {
      return std::string(param_info.param.mode) + (param_info.param.blocked_signals.empty() ? "" : "_blocked");
    });

}  // namespace
