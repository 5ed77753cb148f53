// The little of the tracer that differs between architectures: how a
// child stopped at a system call's entry is made to run nothing, how the
// call's result is set at its exit, and which older calls the C library
// still makes there. Reading a call (its number and arguments) needs no
// such names: the kernel gives them the same way on every architecture
// (PTRACE_GET_SYSCALL_INFO).
#pragma once

#include <sys/types.h>

namespace test_support {

// At the entry stop: the call becomes an invalid one (number -1), which
// the kernel does not run.
bool Skip_System_Call(pid_t child);

// At the exit stop: the call returns `result` (minus an errno for a
// failure).
bool Set_System_Call_Result(pid_t child, long result);

// Whether Skip_System_Call and Set_System_Call_Result know this
// architecture's registers; where they do not, tests that fail calls are
// skipped with that reason.
bool Tracer_Knows_This_Architecture();

// The calls whose numbers differ between architectures: the older ones an
// architecture keeps beside the *at calls that every architecture has,
// and that the C library still makes there for some of its functions (on
// x86-64, unlink and realpath's readlink), and those a 32-bit one makes in
// their 64-bit-offset forms (fstatat64, fstat64, mmap2, fcntl64, _llseek,
// ftruncate64). -1 where the architecture has no such call.
struct Older_Calls {
  long open;
  long stat;
  long lstat;
  long unlink;
  long readlink;
  long fstatat;
  long fstat;
  long mmap;
  long fcntl;
  long lseek;
  long ftruncate;
};
Older_Calls Older_System_Calls();

// fork(), for a child that sets itself up and then execs or exits. On
// 32-bit x86 it is the bare system call: under qemu-user (Debian's 7.2) the
// child of the C library's fork spins before fork returns in it (a
// five-line program that forks hangs there; one that makes the system call
// does not). The C library's fork handlers have nothing to do for such a
// child, as the single-threaded test process holds none of its locks when
// it starts one.
pid_t Fork_Child();

}  // namespace test_support
