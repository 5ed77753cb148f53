// The top of the run: the one place, besides integer Get, where a failure
// is caught, and where the fault handler sends a host fault. Whatever ends
// the run, the final clean-up runs first (once), and only then is the
// report written, so the clean-up's own output comes before it.
#include "squares/run.hpp"

#include <signal.h>

#include <cstdlib>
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

// The report sequence for a failure that reaches the top of the run: the
// final clean-up unless it has already started (a failure inside it
// becomes PROGRAM_ERROR), then the report.
Failure Clean_Up_After(const Failure& failure) noexcept {
  if (textio::Final_Cleanup_Has_Run()) return Finalization_Failure(failure);
  try {
    textio::Final_Cleanup();
  } catch (const Failure& inside) {
    return Finalization_Failure(inside);
  }
  return failure;
}

// A host fault ends the run from the fault handler, with the same sequence.
[[noreturn]] void End_Run_After_Fault(const Failure& fault) {
  Write_Failure_Report(Clean_Up_After(fault));
  std::exit(1);
}

// Brings the process up. False when the memory that raising a failure
// needs could not be set aside: the run then ends with STORAGE_ERROR
// without a throw, which would itself need that memory.
bool Start_Up() {
  Install_Fault_Handler(End_Run_After_Fault);
  // A write to a closed pipe, or past the file-size limit, fails like any
  // other write, through the clean-up and the report, instead of killing
  // the process with rows still in a buffer.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  textio::Initialize_Text_IO();
  if (!textio::Reserve_Memory_For_Raising()) return false;
  // The start-up work area: held for the whole run.
  work_area = textio::Allocate(Work_Area_Size);
  return true;
}

}  // namespace

int Run_Program(void (*body)()) {
  std::optional<Failure> failure;
  try {
    if (Start_Up()) {
      body();
    } else {
      failure.emplace(textio::Error_Kind::STORAGE_ERROR, "heap exhausted");
    }
  } catch (const Failure& raised) {
    failure.emplace(raised);
  }
  if (failure) {
    const Failure reported = Clean_Up_After(*failure);
    Write_Failure_Report(reported);
    return 1;
  }
  // A complete run: the clean-up still runs, and may fail in its turn.
  try {
    textio::Final_Cleanup();
  } catch (const Failure& inside) {
    Write_Failure_Report(Finalization_Failure(inside));
    return 1;
  }
  return 0;
}

}  // namespace squares
