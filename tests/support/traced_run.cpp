// The tracer: at a failing call's entry the call number is replaced by an
// invalid one, so the kernel runs nothing, and at its exit the result is
// set to minus the errno. The wait for each stop is bounded by the run's
// timeout (SIGCHLD is waited for with a deadline), so a child that blocks
// for ever is killed instead of hanging the test.
#include "traced_run.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <stdexcept>

#include "scratch_dir.hpp"

namespace test_support {

std::string System_Call::String_Argument(int index) const {
  std::string text;
  char chunk[256];
  auto address = static_cast<std::uintptr_t>(arguments[static_cast<std::size_t>(index)]);
  while (text.size() < 4096) {
    iovec local{chunk, sizeof chunk};
    iovec remote{reinterpret_cast<void*>(address), sizeof chunk};
    const ssize_t got = process_vm_readv(pid, &local, 1, &remote, 1, 0);
    if (got <= 0) break;
    for (ssize_t k = 0; k < got; ++k) {
      if (chunk[k] == '\0') return text;
      text.push_back(chunk[k]);
    }
    address += static_cast<std::uintptr_t>(got);
  }
  return text;
}

namespace {

// Waits for the child's next stop or end until `deadline`; false when the
// deadline passed first. SIGCHLD is blocked in the caller, so it stays
// pending until sigtimedwait takes it.
bool Wait_Until(pid_t child, int& status, std::time_t deadline) {
  sigset_t child_signal;
  sigemptyset(&child_signal);
  sigaddset(&child_signal, SIGCHLD);
  for (;;) {
    const pid_t done = waitpid(child, &status, __WALL | WNOHANG);
    if (done == child) return true;
    if (done < 0 && errno != EINTR) return true;
    const std::time_t now = std::time(nullptr);
    if (now >= deadline) return false;
    const timespec left{deadline - now, 0};
    sigtimedwait(&child_signal, nullptr, &left);
  }
}

System_Call Call_At_Entry(pid_t child, const user_regs_struct& regs) {
  return {child, static_cast<long>(regs.orig_rax), {regs.rdi, regs.rsi, regs.rdx, regs.r10, regs.r8, regs.r9}};
}

}  // namespace

Traced_Result Run_Traced(const std::string& program, const std::vector<std::string>& arguments,
                         const Run_Options& options, const Call_Decision& decide) {
  Scratch_Dir capture;
  const std::string in_path = options.stdin_path.empty() ? capture / "stdin" : options.stdin_path;
  const std::string out_path = capture / "stdout";
  const std::string err_path = capture / "stderr";
  if (options.stdin_path.empty()) Write_File(in_path, options.stdin_bytes);

  sigset_t child_signal;
  sigset_t saved_mask;
  sigemptyset(&child_signal);
  sigaddset(&child_signal, SIGCHLD);
  pthread_sigmask(SIG_BLOCK, &child_signal, &saved_mask);

  Child_Streams streams{open(in_path.c_str(), O_RDONLY),
                        open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                        open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                        {}};
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr);
    Set_Up_Child(options, streams);
    // The leak checker of a sanitized build cannot run under ptrace.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  for (const int fd : {streams.in, streams.out, streams.err}) close(fd);

  Traced_Result traced;
  const std::time_t deadline = std::time(nullptr) + options.timeout_seconds;
  int status = 0;
  waitpid(child, &status, 0);  // the SIGSTOP before exec
  ptrace(PTRACE_SETOPTIONS, child, nullptr,
         reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC));
  bool in_call = false;
  int failing_with = 0;
  int pending_signal = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(pending_signal)));
    pending_signal = 0;
    if (!Wait_Until(child, status, deadline)) {
      traced.timed_out = true;
      kill(child, SIGKILL);
      while (waitpid(child, &status, __WALL) == child && !WIFEXITED(status) && !WIFSIGNALED(status)) {
      }
      break;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (!WIFSTOPPED(status)) continue;
    const int stop = WSTOPSIG(status);
    if (stop == (SIGTRAP | 0x80)) {
      user_regs_struct regs{};
      ptrace(PTRACE_GETREGS, child, nullptr, &regs);
      if (!in_call) {
        in_call = true;
        failing_with = decide(Call_At_Entry(child, regs));
        if (failing_with != 0) {
          regs.orig_rax = static_cast<unsigned long long>(-1);
          ptrace(PTRACE_SETREGS, child, nullptr, &regs);
        }
      } else {
        in_call = false;
        if (failing_with != 0) {
          regs.rax = static_cast<unsigned long long>(-static_cast<long long>(failing_with));
          ptrace(PTRACE_SETREGS, child, nullptr, &regs);
          failing_with = 0;
        }
      }
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {
      // the exec itself: nothing to deliver
    } else {
      pending_signal = stop;
    }
  }
  pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr);

  if (WIFEXITED(status)) traced.result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) traced.result.signal = WTERMSIG(status);
  traced.result.out = Read_File(out_path);
  traced.result.err = Read_File(err_path);
  return traced;
}

}  // namespace test_support
