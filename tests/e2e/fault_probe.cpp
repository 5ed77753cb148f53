// A test-only program that runs the real start-up and top of the run with a
// body that faults for real, chosen by its first argument: "access" (an
// invalid memory access), "recursion" (unbounded recursion), "divide" (an
// integer division by zero), "nested" (an invalid access after the output
// file's stream was made unusable, so that the clean-up faults in turn),
// "cleanup_fails" (no fault: the body returns with a file on /dev/full
// still open, whose close in the final clean-up fails), "locked" (an
// invalid access while holding a lock of the C library that the clean-up
// needs) or "none". Before faulting it leaves a partial
// line on standard output and in an output file, so the tests can see the
// final clean-up run.
#include <cstring>
#include <string_view>

#ifdef _WIN32
#include <malloc.h>
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include "squares/run.hpp"
#include "textio/open_create.hpp"
#include "textio/put.hpp"

namespace {

std::string_view mode;

// The faults are real, and nothing in the C++ source has undefined
// behaviour: the fault itself is the test. An invalid access reads a page
// the host was asked to make untouchable.
void Invalid_Access() {
#ifdef _WIN32
  void* page = VirtualAlloc(nullptr, 1, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
#else
  void* page = mmap(nullptr, 1, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
#endif
  const char value = *static_cast<volatile char*>(page);
  (void)value;
}

#if defined(__arm__)
extern "C" int __aeabi_idiv(int numerator, int denominator);
#endif

// An integer division by zero needs the machine's own instruction: the
// language leaves it undefined. Only x86 and s390x trap; aarch64's gives
// 0, POWER's an undefined value and RISC-V's all ones, and 32-bit Arm,
// whose baseline has no division instruction, divides in the C runtime's
// helper, which raises SIGFPE itself.
void Divide_By_Zero() {
#if defined(__x86_64__) || defined(__i386__)
  int eax = 1;
  int edx = 0;
  int divisor = 0;
  asm volatile("idivl %2" : "+a"(eax), "+d"(edx) : "r"(divisor) : "cc");
#elif defined(__s390x__)
  // r1 (the odd half of the pair r0:r1) divided by r2.
  asm volatile("lghi %%r1,1\n\tlghi %%r2,0\n\tdsgr %%r0,%%r2" : : : "r0", "r1", "r2", "cc");
#elif defined(__aarch64__)
  int quotient = 0;
  asm volatile("sdiv %w0, %w1, %w2" : "=r"(quotient) : "r"(1), "r"(0));
  (void)quotient;
#elif defined(__powerpc64__)
  int quotient = 0;
  asm volatile("divw %0, %1, %2" : "=r"(quotient) : "r"(1), "r"(0));
  (void)quotient;
#elif defined(__riscv)
  long quotient = 0;
  asm volatile("divw %0, %1, %2" : "=r"(quotient) : "r"(1L), "r"(0L));
  (void)quotient;
#elif defined(__arm__)
  volatile int divisor = 0;
  (void)__aeabi_idiv(1, divisor);
#else
#error "no division instruction known for this architecture"
#endif
}

// Windows: the C library's heap lock, which the clean-up's first release
// of memory needs. Elsewhere the clean-up runs on the faulting thread,
// which already holds whatever it holds: nothing to take.
void Hold_Library_Lock() {
#ifdef _WIN32
  HeapLock(reinterpret_cast<HANDLE>(_get_heap_handle()));
#endif
}

int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (mode == "never") return frame[0];
  return Recurse(depth + 1) + frame[0];
}

void Body() {
  textio::File_Handle output = nullptr;
  textio::Create(output, textio::File_Mode::Out_File, "probe.txt");
  textio::Put(output, "partial");
  textio::Put("x");
  if (mode == "cleanup_fails") {
    textio::File_Handle full = nullptr;
    textio::Create(full, textio::File_Mode::Out_File, "/dev/full");
    textio::Put_Line(full, "rows that stay in the buffer");
  }
  if (mode == "nested") output->stream = reinterpret_cast<std::FILE*>(8);
  if (mode == "locked") Hold_Library_Lock();
  if (mode == "access" || mode == "nested" || mode == "locked") Invalid_Access();
  if (mode == "divide") Divide_By_Zero();
  if (mode == "recursion") Recurse(0);
}

}  // namespace

int main(int argc, char** argv) {
  mode = argc > 1 ? argv[1] : "none";
  return squares::Run_Program(Body);
}
