// Runs a program under ptrace and lets the test decide, at the entry of
// each of its system calls, whether the call runs or fails with an errno
// without running, whatever library makes it. Standard input comes from a
// file holding `stdin_bytes` (or `stdin_path`); standard output and
// standard error are captured. A run that outlives its timeout is killed
// and reported as such.
#pragma once

#include <sys/types.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "architecture_calls.hpp"
#include "run_program.hpp"

// For a test that fails or skips calls through the tracer: skipped with the
// reason where the tracer cannot work (under qemu-user, or on an
// architecture whose registers it does not know).
#define SKIP_WITHOUT_TRACER()                          \
  SKIP_UNDER_EMULATION("ptrace");                      \
  if (!test_support::Tracer_Knows_This_Architecture()) \
  GTEST_SKIP() << "the tracer knows no system-call registers for this architecture"

namespace test_support {

struct System_Call {
  pid_t pid;
  long number;  // SYS_...
  std::array<unsigned long long, 6> arguments;

  // The NUL-terminated string the child holds at the address in argument
  // `index` (a path, say), up to 4096 bytes.
  std::string String_Argument(int index) const;
};

// 0: the call runs; otherwise the errno it fails with.
using Call_Decision = std::function<int(const System_Call&)>;

struct Traced_Result {
  Run_Result result;
  bool timed_out = false;
};

Traced_Result Run_Traced(const std::string& program, const std::vector<std::string>& arguments,
                         const Run_Options& options, const Call_Decision& decide);

}  // namespace test_support
