// The system-call registers of each architecture the tests are built for,
// in one place: x86-64 (orig_rax and rax), aarch64 (its system-call
// register set and x0) and s390x (gpr2, which holds the number at entry
// and the result at exit).
#include "architecture_calls.hpp"

#include <elf.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>

namespace test_support {

namespace {

// The general registers as the kernel's NT_PRSTATUS set lays them out.
#if defined(__s390x__)
using Registers = _user_regs_struct;
#else
using Registers = user_regs_struct;
#endif

bool Get_Registers(pid_t child, Registers& registers) {
  iovec data{&registers, sizeof registers};
  return ptrace(PTRACE_GETREGSET, child, reinterpret_cast<void*>(NT_PRSTATUS), &data) == 0;
}

bool Set_Registers(pid_t child, Registers& registers) {
  iovec data{&registers, sizeof registers};
  return ptrace(PTRACE_SETREGSET, child, reinterpret_cast<void*>(NT_PRSTATUS), &data) == 0;
}

}  // namespace

#if defined(__x86_64__)

bool Skip_System_Call(pid_t child) {
  Registers registers{};
  if (!Get_Registers(child, registers)) return false;
  registers.orig_rax = static_cast<unsigned long long>(-1);
  return Set_Registers(child, registers);
}

bool Set_System_Call_Result(pid_t child, long result) {
  Registers registers{};
  if (!Get_Registers(child, registers)) return false;
  registers.rax = static_cast<unsigned long long>(result);
  return Set_Registers(child, registers);
}

#elif defined(__aarch64__)

bool Skip_System_Call(pid_t child) {
  int number = -1;
  iovec data{&number, sizeof number};
  return ptrace(PTRACE_SETREGSET, child, reinterpret_cast<void*>(NT_ARM_SYSTEM_CALL), &data) == 0;
}

bool Set_System_Call_Result(pid_t child, long result) {
  Registers registers{};
  if (!Get_Registers(child, registers)) return false;
  registers.regs[0] = static_cast<unsigned long long>(result);
  return Set_Registers(child, registers);
}

#elif defined(__s390x__)

bool Skip_System_Call(pid_t child) {
  Registers registers{};
  if (!Get_Registers(child, registers)) return false;
  registers.gprs[2] = static_cast<unsigned long>(-1);
  return Set_Registers(child, registers);
}

bool Set_System_Call_Result(pid_t child, long result) {
  Registers registers{};
  if (!Get_Registers(child, registers)) return false;
  registers.gprs[2] = static_cast<unsigned long>(result);
  return Set_Registers(child, registers);
}

#else
#error "the tracer knows no system-call registers for this architecture"
#endif

Older_Calls Older_System_Calls() {
#if defined(SYS_open)
  return {SYS_open, SYS_stat, SYS_lstat, SYS_unlink, SYS_readlink};
#else
  return {-1, -1, -1, -1, -1};
#endif
}

}  // namespace test_support
