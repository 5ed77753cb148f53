// The top of the run: the one place where a failure is caught, and where
// the fault handler sends a host fault. Whatever ends
// the run, the final clean-up runs first (once), and only then is the
// report written, so the clean-up's own output comes before it.
#include "squares/run.hpp"

#include <cstdlib>
#include <optional>

#include "squares/failure_report.hpp"
#include "squares/fault_handler.hpp"
#include "textio/final_cleanup.hpp"
#include "textio/memory_budget.hpp"
#include "textio/messages.hpp"
#include "textio/standard_files.hpp"

namespace squares {

using textio::Failure;

namespace {

// The start-up work area, held for the whole run. Nothing reads it: it is
// taken because its size is part of what a memory budget must cover (with
// VESK_MEMORY_LIMIT at 10 or less it does not fit, and the run ends before
// the first prompt). The pointer is kept so that the block stays reachable
// to the end, which a leak checker would otherwise report.
constexpr std::size_t Work_Area_Size = 10256;
void* work_area = nullptr;

// The end of every run: the final clean-up unless it has already started
// (a failure inside it becomes PROGRAM_ERROR and replaces the one that
// brought the run here), then the report of what ended the run, if
// anything did. Returns the exit status.
int Finish(const std::optional<Failure>& failure) noexcept {
  std::optional<Failure> reported = failure;
  if (textio::Final_Cleanup_Has_Run()) {
    if (failure) reported = Finalization_Failure(*failure);
  } else {
    try {
      textio::Final_Cleanup();
    } catch (const Failure& inside) {
      reported = Finalization_Failure(inside);
    }
  }
  if (!reported) return 0;
  Write_Failure_Report(*reported);
  return 1;
}

// A host fault ends the run from the fault handler, with the same sequence.
[[noreturn]] void End_Run_After_Fault(const Failure& fault) { std::exit(Finish(fault)); }

// Brings the process up. False when the memory that raising a failure
// needs could not be set aside: the run then ends with STORAGE_ERROR
// without a throw, which would itself need that memory.
bool Start_Up() {
  Install_Fault_Handler(End_Run_After_Fault);
  Set_Up_Process();
  textio::Start_Standard_Files();
  if (!textio::Reserve_Memory_For_Raising()) return false;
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
      const textio::Failure_Message& exhausted = textio::messages::Heap_Exhausted;
      failure.emplace(exhausted.kind, exhausted.text);
    }
  } catch (const Failure& raised) {
    failure.emplace(raised);
  }
  return Finish(failure);
}

}  // namespace squares
