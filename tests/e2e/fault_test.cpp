// End-to-end: host faults caused for real end the run through the clean-up
// and the report, like any other failure.
#include <gtest/gtest.h>

#include "e2e_helpers.hpp"

namespace {

using namespace e2e;
using test_support::Read_File;
using test_support::Run_Options;
using test_support::Scratch_Dir;

struct Fault_Case {
  const char* mode;
  std::string printed_name;
  std::string message;
  int exit_status;
  std::string out;         // standard output: the clean-up ends its partial line
  std::string probe_file;  // the output file: likewise
};

void PrintTo(const Fault_Case& c, std::ostream* os) { *os << c.mode; }

class Fault : public ::testing::TestWithParam<Fault_Case> {};

TEST_P(Fault, EndsInTheCleanUpAndTheReport) {
#ifdef SQUARES_SANITIZED
  GTEST_SKIP() << "the sanitizers take these faults for themselves";
#endif
  const Fault_Case& c = GetParam();
  Scratch_Dir dir;
  Run_Options options;
  options.directory = dir.path();
  const auto result = test_support::Run_Program(FAULT_PROBE_PATH, {c.mode}, options);
  EXPECT_EQ(result.err, c.printed_name.empty() ? "" : Report(c.printed_name, c.message));
  EXPECT_EQ(result.exit_status, c.exit_status);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(Read_File(dir / "probe.txt"), c.probe_file);
}

INSTANTIATE_TEST_SUITE_P(
    Real, Fault,
    ::testing::Values(Fault_Case{"none", "", "", 0, "x\n", "partial\n"},
                      Fault_Case{"access", "PROGRAM_ERROR", "EXCEPTION_ACCESS_VIOLATION", 1, "x\n", "partial\n"},
                      Fault_Case{"recursion", "STORAGE_ERROR", "stack overflow (or erroneous memory access)", 1, "x\n",
                                 "partial\n"},
                      Fault_Case{"divide", "CONSTRAINT_ERROR", "EXCEPTION_INT_DIVIDE_BY_ZERO", 1, "x\n", "partial\n"},
                      // A fault inside the clean-up ends the process there: no report, no
                      // further closing, exit status 1.
                      Fault_Case{"nested", "", "", 1, "x", ""}),
    [](const auto& param_info) { return std::string(param_info.param.mode); });

}  // namespace
