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
  EXPECT_EQ(result.exit_status, c.printed_name.empty() ? 0 : 1);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.out, "x\n");
  EXPECT_EQ(Read_File(dir / "probe.txt"), "partial\n");
}

INSTANTIATE_TEST_SUITE_P(
    Real, Fault,
    ::testing::Values(Fault_Case{"none", "", ""}, Fault_Case{"access", "PROGRAM_ERROR", "EXCEPTION_ACCESS_VIOLATION"},
                      Fault_Case{"recursion", "STORAGE_ERROR", "stack overflow (or erroneous memory access)"},
                      Fault_Case{"divide", "CONSTRAINT_ERROR", "EXCEPTION_INT_DIVIDE_BY_ZERO"}),
    [](const auto& param_info) { return std::string(param_info.param.mode); });

}  // namespace
