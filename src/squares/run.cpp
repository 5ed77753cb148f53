// The top of the run: the one place, besides integer Get, where a failure
// is caught. Whatever ends the run, the final clean-up runs first (once),
// and only then is the report written, so the clean-up's own output comes
// before it.
#include "squares/run.hpp"

#include <signal.h>

#include <optional>

#include "squares/failure_report.hpp"
#include "squares/fault_handler.hpp"
#include "textio/final_cleanup.hpp"
#include "textio/memory_budget.hpp"
#include "textio/standard_files.hpp"

namespace squares {

using textio::Failure;

namespace {

void* work_area = nullptr;

void Start_Up() {
  Install_Fault_Handler();
  // A write to a closed pipe fails like any other write, through the
  // clean-up and the report, instead of killing the process with rows
  // still in a buffer.
  signal(SIGPIPE, SIG_IGN);
  textio::Initialize_Text_IO();
  // The start-up work area: held for the whole run.
  work_area = textio::Allocate(Work_Area_Size);
}

}  // namespace

int Run_Program(void (*body)()) {
  std::optional<Failure> failure;
  try {
    Start_Up();
    body();
  } catch (const Failure& raised) {
    failure.emplace(raised);
  }
  try {
    textio::Final_Cleanup();
  } catch (const Failure& inside) {
    failure.emplace(Finalization_Failure(inside));
  }
  if (!failure) return 0;
  Write_Failure_Report(*failure);
  return 1;
}

}  // namespace squares
