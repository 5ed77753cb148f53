// The k-th write failing, as one decision of the tracer.
#include "failing_write.hpp"

#include <sys/syscall.h>

#include <cerrno>

#include "traced_run.hpp"

namespace test_support {

// Answers each traced call at its entry, counting writes aimed anywhere but descriptor 2. With k =
// 2 the first write runs, the second gets EIO and later ones run; counting starts at 1.
Traced_Run Run_With_Failing_Write(const std::string& program, const Run_Options& options, int k) {
  Traced_Run run;
  const auto traced = Run_Traced(program, {}, options, [&](const System_Call& call) {
    const bool write = call.number == SYS_write || call.number == SYS_writev || call.number == SYS_pwrite64;
    if (!write || call.arguments[0] == 2) return 0;
    ++run.writes_seen;
    if (run.writes_seen != k) return 0;
    run.injected = true;
    return EIO;
  });
  run.result = traced.result;
  return run;
}

}  // namespace test_support
