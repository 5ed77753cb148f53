// The fault handler on Windows: a vectored exception handler installed at
// start-up, over the same fault table and ending as on every host (the
// final clean-up, the report, exit status 1).
//
// A stack overflow leaves the faulting thread too little stack to clean up
// on, and the host's promise of a reserve there is not kept everywhere. So
// the handler does almost nothing on that stack: it records the fault,
// wakes a thread made at start-up for this alone, which has a stack of its
// own, and waits. That thread ends the run. A second fault while the first
// is handled (the clean-up faulting in turn) ends the process at once with
// exit status 1 and nothing more written. So does a clean-up that has not
// ended the run within a bound: the fault may have struck while the
// faulting thread held a lock of the C library (the heap's, a stream's),
// which the clean-up would then wait on for ever.
//
// Exceptions that are no faults (the C++ runtime's own, a debugger's) are
// left to whoever else handles them.
#include "squares/fault_handler.hpp"

#include <windows.h>

#include "squares/fault_handler_internal.hpp"

namespace squares {
namespace {

constexpr SIZE_T Ending_Thread_Stack = SIZE_T{1} << 20;
constexpr DWORD Clean_Up_Bound_Milliseconds = 2000;

Fault_Ending end_of_run = nullptr;
HANDLE fault_raised = nullptr;
const textio::Failure_Message* volatile fault = nullptr;
volatile LONG handling_fault = 0;

// Whether an access violation at `address` reads as the stack running into
// its guard: the address a multiple of 4, and readable memory 4096 bytes
// above it.
bool Looks_Like_Stack(ULONG_PTR address) noexcept {
  if (address % 4 != 0) return false;
  MEMORY_BASIC_INFORMATION region{};
  // The host reports the faulting address as an integer.
  const auto above = reinterpret_cast<const void*>(address + 4096);  // NOLINT(performance-no-int-to-ptr)
  if (VirtualQuery(above, &region, sizeof region) == 0) return false;
  const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE |
                         PAGE_EXECUTE_WRITECOPY;
  return region.State == MEM_COMMIT && (region.Protect & readable) != 0 && (region.Protect & PAGE_GUARD) == 0;
}

LONG CALLBACK Fault_Handler(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
  const auto code = static_cast<std::uint32_t>(record->ExceptionCode);
  const bool stack_guess =
      code == 0xC000'0005u && record->NumberParameters >= 2 && Looks_Like_Stack(record->ExceptionInformation[1]);
  const textio::Failure_Message* mapped = Map_Exception(code, stack_guess);
  if (mapped == nullptr) return EXCEPTION_CONTINUE_SEARCH;
  if (InterlockedExchange(&handling_fault, 1) != 0) TerminateProcess(GetCurrentProcess(), 1);
  fault = mapped;
  SetEvent(fault_raised);
  Sleep(Clean_Up_Bound_Milliseconds);
  TerminateProcess(GetCurrentProcess(), 1);
  for (;;) Sleep(INFINITE);
}

DWORD WINAPI End_Run_After_Fault(void*) {
  WaitForSingleObject(fault_raised, INFINITE);
  const textio::Failure_Message& message = *fault;
  end_of_run(textio::Failure(message.kind, message.text));
  return 1;
}

}  // namespace

void Install_Fault_Handler(Fault_Ending end_run) noexcept {
  end_of_run = end_run;
  fault_raised = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (fault_raised == nullptr) return;
  const HANDLE ending = CreateThread(nullptr, Ending_Thread_Stack, End_Run_After_Fault, nullptr,
                                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (ending == nullptr) return;
  CloseHandle(ending);
  AddVectoredExceptionHandler(1, Fault_Handler);
}

void Set_Up_Process() noexcept {
  // No dialog boxes: a failure is the report on standard error.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

}  // namespace squares
