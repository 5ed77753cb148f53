// The fault handler. It ends the run right there, on the alternate stack:
// the final clean-up, the report and exit status 1, the same sequence any
// failure takes at the top of the run. Unwinding from the faulting
// instruction instead would stop at the first frame that promises not to
// throw, and a stack overflow leaves too little stack to unwind on.
//
// What it assumes: the fault is in the program's own code, between calls
// into the C library, so the streams and the allocator are in a state the
// clean-up can use. A fault inside stdio or malloc breaks that assumption;
// the clean-up may then fault in turn, and that second fault ends the
// process at once with exit status 1 and nothing more written (SA_NODEFER
// lets it reach this handler, which sees the first one still running).
//
// A fault signal that another process sent (kill, sigqueue, tgkill: the
// kernel says so with si_code <= 0) is no fault of the program's: it may
// arrive in the middle of a buffer being written out, where cleaning up
// would write that buffer twice. It gets the default action, as an
// interrupt does.
#include "squares/fault_handler.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>

#include "squares/fault_handler_internal.hpp"
#include "squares/program_messages.hpp"

// Where the C library found the top of the main stack when the process
// started (its own record, which its thread library reads as well). The
// name is the C library's, reserved as such names are.
extern "C" void* __libc_stack_end;  // NOLINT(bugprone-reserved-identifier)

namespace squares {
namespace {

// Linux leaves a gap of 256 pages below a growing stack (its default; only
// a boot option changes it); a fault there is the stack running into it.
// Pages are 4 KiB on some machines and 16 or 64 KiB on others, so the page
// size is the one the kernel handed the process at start (no system call),
// and the gap 1 MiB or 16 MiB accordingly. A frame that does not fit may
// reach further down at once than the gap's last page: 64 KiB more are
// counted as the stack's too, so such a frame is still reported as a stack
// overflow.
constexpr std::uintptr_t Guard_Gap_Pages = 256;
constexpr std::uintptr_t Large_Frame_Reach = std::uintptr_t{64} * 1024;

std::uintptr_t Page_Size() noexcept {
  const unsigned long size = getauxval(AT_PAGESZ);
  return size != 0 ? size : 4096;
}

// The stack from `low` up to `high`, with the guard gap below it.
Stack_Region With_Guard_Gap(std::uintptr_t low, std::uintptr_t high, std::uintptr_t page) noexcept {
  const std::uintptr_t gap = Guard_Gap_Pages * page + Large_Frame_Reach;
  return {low > gap ? low - gap : 0, high};
}

// Room for the clean-up and the report, which run on this stack.
constexpr std::size_t Alternate_Stack_Size = std::size_t{256} * 1024;

alignas(16) char alternate_stack[Alternate_Stack_Size];
Stack_Region main_stack{0, 0};
Fault_Ending end_of_run = nullptr;

constexpr int Fault_Signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};

// The thread library's answer: exact, but it reads and parses the whole
// memory map, which costs more than all the rest of start-up.
Stack_Region Ask_Thread_Library() noexcept {
  Stack_Region region{0, 0};
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return region;
  void* base = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attributes, &base, &size) == 0) {
    const auto low = reinterpret_cast<std::uintptr_t>(base);
    region = With_Guard_Gap(low, low + size, Page_Size());
  }
  pthread_attr_destroy(&attributes);
  return region;
}

// The main stack runs down from where the C library found its top at
// start-up, as far as the stack-size limit lets it grow. The same region
// the thread library would give (to the environment strings above the
// top, which never fault), without reading the memory map; an unlimited
// stack is asked of the thread library.
Stack_Region Find_Main_Stack() noexcept {
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return Ask_Thread_Library();
  const std::uintptr_t page = Page_Size();
  const std::uintptr_t top = (reinterpret_cast<std::uintptr_t>(__libc_stack_end) + page - 1) & ~(page - 1);
  // A limit wider than the address space (rlim_t is 64 bits even where
  // addresses have 32) reaches down to address 0.
  const std::uintptr_t size = limit.rlim_cur < UINTPTR_MAX ? static_cast<std::uintptr_t>(limit.rlim_cur) : UINTPTR_MAX;
  return With_Guard_Gap(top > size ? top - size : 0, top, page);
}

volatile sig_atomic_t handling_fault = 0;

void Restore_Default_Action(int signal) noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

void Fault_Handler(int signal, siginfo_t* info, void*) {
  if (info->si_code <= 0) {
    Restore_Default_Action(signal);
    return;
  }
  if (handling_fault != 0) _exit(1);
  handling_fault = 1;
  const textio::Failure_Message& fault =
      Map_Fault(signal, info->si_code, reinterpret_cast<std::uintptr_t>(info->si_addr), main_stack);
  end_of_run(textio::Failure(fault.kind, fault.text));
}

}  // namespace

const textio::Failure_Message& Map_Fault(int signal, int code, std::uintptr_t address, Stack_Region stack) noexcept {
  switch (signal) {
    case SIGSEGV:
      if (address >= stack.low && address < stack.high) return messages::Stack_Overflow;
      return messages::Access_Violation;
    case SIGBUS:
      if (code == BUS_ADRALN) return messages::Datatype_Misalignment;
      break;
    case SIGFPE:
      if (code == FPE_INTDIV) return messages::Int_Divide_By_Zero;
      if (code == FPE_INTOVF) return messages::Int_Overflow;
      break;
    case SIGILL:
      if (code == ILL_PRVOPC) return messages::Privileged_Instruction;
      break;
    case SIGTRAP:
      if (code == TRAP_TRACE) return messages::Single_Step;
      break;
    default:
      break;
  }
  return messages::Unhandled_Signal;
}

void Install_Fault_Handler(Fault_Ending end_run) noexcept {
  // A parent may start the program with these blocked; a blocked fault
  // would then never reach the handler, and the kernel ends the process
  // silently instead. Unblocked first, before anything else can fault.
  sigset_t faults;
  sigemptyset(&faults);
  for (const int signal : Fault_Signals) sigaddset(&faults, signal);
  sigprocmask(SIG_UNBLOCK, &faults, nullptr);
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

void Set_Up_Process() noexcept {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace squares
