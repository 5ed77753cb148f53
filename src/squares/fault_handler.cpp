// The fault handler. It ends the run right there, on the alternate stack:
// the final clean-up, the report and exit status 1, the same sequence any
// failure takes at the top of the run. Unwinding from the faulting
// instruction instead would stop at the first frame that promises not to
// throw, and a stack overflow leaves too little stack to unwind on.
// SA_NODEFER lets a fault inside that sequence be reported in turn.
#include "squares/fault_handler.hpp"

#include <pthread.h>
#include <signal.h>

#include <cstddef>

namespace squares {
namespace {

using textio::Error_Kind;

// Linux leaves a gap of 256 pages below a growing stack; a fault there is
// the stack running into it.
constexpr std::uintptr_t Guard_Gap = 256 * 4096 + 65536;
// Room for the clean-up and the report, which run on this stack.
constexpr std::size_t Alternate_Stack_Size = std::size_t{256} * 1024;

alignas(16) char alternate_stack[Alternate_Stack_Size];
Stack_Region main_stack{0, 0};
Fault_Ending end_of_run = nullptr;

constexpr int Fault_Signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};

Stack_Region Find_Main_Stack() noexcept {
  Stack_Region region{0, 0};
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return region;
  void* base = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attributes, &base, &size) == 0) {
    const auto low = reinterpret_cast<std::uintptr_t>(base);
    region.low = low > Guard_Gap ? low - Guard_Gap : 0;
    region.high = low + size;
  }
  pthread_attr_destroy(&attributes);
  return region;
}

void Fault_Handler(int signal, siginfo_t* info, void*) {
  const Fault fault = Map_Fault(signal, info->si_code, reinterpret_cast<std::uintptr_t>(info->si_addr), main_stack);
  end_of_run(textio::Failure(fault.kind, fault.message));
}

}  // namespace

Fault Map_Fault(int signal, int code, std::uintptr_t address, Stack_Region stack) noexcept {
  switch (signal) {
    case SIGSEGV:
      if (address >= stack.low && address < stack.high) {
        return {Error_Kind::STORAGE_ERROR, "stack overflow (or erroneous memory access)"};
      }
      return {Error_Kind::PROGRAM_ERROR, "EXCEPTION_ACCESS_VIOLATION"};
    case SIGBUS:
      if (code == BUS_ADRALN) return {Error_Kind::CONSTRAINT_ERROR, "EXCEPTION_DATATYPE_MISALIGNMENT"};
      break;
    case SIGFPE:
      if (code == FPE_INTDIV) return {Error_Kind::CONSTRAINT_ERROR, "EXCEPTION_INT_DIVIDE_BY_ZERO"};
      if (code == FPE_INTOVF) return {Error_Kind::CONSTRAINT_ERROR, "EXCEPTION_INT_OVERFLOW"};
      break;
    case SIGILL:
      if (code == ILL_PRVOPC) return {Error_Kind::PROGRAM_ERROR, "EXCEPTION_PRIV_INSTRUCTION"};
      break;
    case SIGTRAP:
      if (code == TRAP_TRACE) return {Error_Kind::PROGRAM_ERROR, "EXCEPTION_SINGLE_STEP"};
      break;
    default:
      break;
  }
  return {Error_Kind::PROGRAM_ERROR, "unhandled signal"};
}

void Install_Fault_Handler(Fault_Ending end_run) noexcept {
  end_of_run = end_run;
  main_stack = Find_Main_Stack();
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = Fault_Handler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (const int signal : Fault_Signals) sigaction(signal, &action, nullptr);
}

}  // namespace squares
