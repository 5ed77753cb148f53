// The system-call registers and numbers of each architecture the tests
// are built for, in one place: x86-64 (orig_rax and rax), i386 (orig_eax
// and eax), aarch64 (its system-call register set and x0) and s390x
// (gpr2, which holds the number at entry and the result at exit); and the
// one architecture whose fork the tests make differently. The other
// architectures are built and tested under qemu-user, which gives no
// ptrace; the tracer knows no registers there.
#include "architecture_calls.hpp"

#include <elf.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <unistd.h>

namespace test_support {

namespace {

// The general registers as the kernel's NT_PRSTATUS set lays them out.
#if defined(__s390x__)
using Registers = _user_regs_struct;
#elif defined(__x86_64__) || defined(__i386__) || defined(__aarch64__)
using Registers = user_regs_struct;
#endif

#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || defined(__s390x__)

bool Get_Registers(pid_t child, Registers& registers) {
  iovec data{&registers, sizeof registers};
  return ptrace(PTRACE_GETREGSET, child, reinterpret_cast<void*>(NT_PRSTATUS), &data) == 0;
}

bool Set_Registers(pid_t child, Registers& registers) {
  iovec data{&registers, sizeof registers};
  return ptrace(PTRACE_SETREGSET, child, reinterpret_cast<void*>(NT_PRSTATUS), &data) == 0;
}

#endif

}  // namespace

#if defined(__x86_64__)

bool Tracer_Knows_This_Architecture() { return true; }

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

#elif defined(__i386__)

bool Tracer_Knows_This_Architecture() { return true; }

bool Skip_System_Call(pid_t child) {
  Registers registers{};
  if (!Get_Registers(child, registers)) return false;
  registers.orig_eax = -1;
  return Set_Registers(child, registers);
}

bool Set_System_Call_Result(pid_t child, long result) {
  Registers registers{};
  if (!Get_Registers(child, registers)) return false;
  registers.eax = result;
  return Set_Registers(child, registers);
}

#elif defined(__aarch64__)

bool Tracer_Knows_This_Architecture() { return true; }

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

bool Tracer_Knows_This_Architecture() { return true; }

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

bool Tracer_Knows_This_Architecture() { return false; }
bool Skip_System_Call(pid_t) { return false; }
bool Set_System_Call_Result(pid_t, long) { return false; }

#endif

// Each call's number where the architecture has it, else -1.
#if defined(SYS_open)
#define TEST_CALL_OPEN SYS_open, SYS_stat, SYS_lstat, SYS_unlink, SYS_readlink
#else
#define TEST_CALL_OPEN -1, -1, -1, -1, -1
#endif
#if defined(SYS_newfstatat)
#define TEST_CALL_FSTATAT SYS_newfstatat
#elif defined(SYS_fstatat64)
#define TEST_CALL_FSTATAT SYS_fstatat64
#else
#define TEST_CALL_FSTATAT -1
#endif
#if defined(SYS_fstat64)
#define TEST_CALL_FSTAT SYS_fstat64
#else
#define TEST_CALL_FSTAT SYS_fstat
#endif
#if defined(SYS_mmap2)
#define TEST_CALL_MMAP SYS_mmap2
#else
#define TEST_CALL_MMAP SYS_mmap
#endif
#if defined(SYS_fcntl64)
#define TEST_CALL_FCNTL SYS_fcntl64
#else
#define TEST_CALL_FCNTL SYS_fcntl
#endif
#if defined(SYS__llseek)
#define TEST_CALL_LSEEK SYS__llseek
#else
#define TEST_CALL_LSEEK SYS_lseek
#endif
#if defined(SYS_ftruncate64)
#define TEST_CALL_FTRUNCATE SYS_ftruncate64
#else
#define TEST_CALL_FTRUNCATE SYS_ftruncate
#endif

Older_Calls Older_System_Calls() {
  return {TEST_CALL_OPEN,  TEST_CALL_FSTATAT, TEST_CALL_FSTAT,    TEST_CALL_MMAP,
          TEST_CALL_FCNTL, TEST_CALL_LSEEK,   TEST_CALL_FTRUNCATE};
}

pid_t Fork_Child() {
#if defined(__i386__)
  return static_cast<pid_t>(syscall(SYS_fork));
#else
  return fork();
#endif
}

}  // namespace test_support
