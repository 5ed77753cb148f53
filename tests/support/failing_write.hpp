// Runs a program under ptrace and makes its k-th write system call (to any
// descriptor but standard error) fail with EIO, whatever library made the
// call. Counts the writes of a run when nothing is made to fail.
#pragma once

#include <string>

#include "run_program.hpp"

namespace test_support {

struct Traced_Run {
  Run_Result result;
  int writes_seen = 0;    // write calls counted (standard error left out)
  bool injected = false;  // whether the k-th write was reached and failed
};

// k = 0 fails nothing.
Traced_Run Run_With_Failing_Write(const std::string& program, const Run_Options& options, int k);

}  // namespace test_support
