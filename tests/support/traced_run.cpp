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
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <stdexcept>

#include "architecture_calls.hpp"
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

// The call a child stopped at, read the same way on every architecture.
System_Call Call_At_Entry(pid_t child) {
  __ptrace_syscall_info info{};
  ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info);
  System_Call call{child, static_cast<long>(info.entry.nr), {}};
  for (std::size_t k = 0; k < call.arguments.size(); ++k) call.arguments[k] = info.entry.args[k];
  return call;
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

  const std::vector<std::string> command = Command_Line(program, arguments);
  Child_Streams streams{open(in_path.c_str(), O_RDONLY),
                        open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                        open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                        {}};
  const pid_t child = Fork_Child();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr);
    Set_Up_Child(options, streams);
    // The leak checker of a sanitized build cannot run under ptrace.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
    // Untraceable (under an emulator, say): ending here beats a stop that
    // no tracer would ever see.
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
    raise(SIGSTOP);
    Exec(command);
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
      if (!in_call) {
        in_call = true;
        failing_with = decide(Call_At_Entry(child));
        if (failing_with != 0) Skip_System_Call(child);
      } else {
        in_call = false;
        if (failing_with != 0) {
          Set_System_Call_Result(child, -static_cast<long>(failing_with));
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
