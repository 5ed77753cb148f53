// Fault injection by ptrace: at the entry of the chosen write system call
// the call number is replaced by an invalid one, so the kernel runs
// nothing, and at its exit the result is set to -EIO.
#include "failing_write.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "scratch_dir.hpp"

namespace test_support {

Traced_Run Run_With_Failing_Write(const std::string& program, const Run_Options& options, int k) {
  Scratch_Dir capture;
  const std::string in_path = capture / "stdin";
  const std::string out_path = capture / "stdout";
  const std::string err_path = capture / "stderr";
  Write_File(in_path, options.stdin_bytes);

  Child_Streams streams{open(in_path.c_str(), O_RDONLY),
                        open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                        open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                        {}};
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    Set_Up_Child(options, streams);
    // The leak checker of a sanitized build cannot run under ptrace.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  for (const int fd : {streams.in, streams.out, streams.err}) close(fd);

  Traced_Run run;
  int status = 0;
  waitpid(child, &status, 0);  // the SIGSTOP before exec
  ptrace(PTRACE_SETOPTIONS, child, nullptr,
         reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC));
  bool in_call = false;
  bool failing_this_call = false;
  int pending_signal = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(pending_signal)));
    pending_signal = 0;
    if (waitpid(child, &status, 0) < 0) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (!WIFSTOPPED(status)) continue;
    const int stop = WSTOPSIG(status);
    if (stop == (SIGTRAP | 0x80)) {
      user_regs_struct regs{};
      ptrace(PTRACE_GETREGS, child, nullptr, &regs);
      if (!in_call) {
        in_call = true;
        const auto call = static_cast<long>(regs.orig_rax);
        if ((call == SYS_write || call == SYS_writev || call == SYS_pwrite64) && regs.rdi != 2) {
          ++run.writes_seen;
          if (run.writes_seen == k) {
            failing_this_call = true;
            run.injected = true;
            regs.orig_rax = static_cast<unsigned long long>(-1);
            ptrace(PTRACE_SETREGS, child, nullptr, &regs);
          }
        }
      } else {
        in_call = false;
        if (failing_this_call) {
          failing_this_call = false;
          regs.rax = static_cast<unsigned long long>(-EIO);
          ptrace(PTRACE_SETREGS, child, nullptr, &regs);
        }
      }
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {
      // the exec itself: nothing to deliver
    } else {
      pending_signal = stop;
    }
  }

  if (WIFEXITED(status)) run.result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.result.signal = WTERMSIG(status);
  run.result.out = Read_File(out_path);
  run.result.err = Read_File(err_path);
  return run;
}

}  // namespace test_support
