// Process running for end-to-end tests: fork, redirect, exec, wait.
#include "run_program.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "architecture_calls.hpp"
#include "build_paths.hpp"
#include "scratch_dir.hpp"

namespace test_support {

// Runs one program to its end and reports what it printed and how it ended. Run_Program opens
// files or pipes for the standard streams and forks; the child goes through Set_Up_Child and Exec,
// while the parent feeds standard input, then alternates between asking for the child's end and
// emptying the output pipes. Command_Line puts the emulator's words first, so callers name a
// program the same way on native and emulated builds.
std::string Squares_Binary() {
  if (const char* path = std::getenv("SQUARES_BINARY")) return path;
  return Squares_Binary_Path();
}

namespace {

// The build's emulator command, its words separated by '|'.
std::vector<std::string> Emulator() {
  std::vector<std::string> words;
  const std::string command = Emulator_Command();
  // "a|b" gives "a", then start is 2; no further '|' is found, so min turns npos into the size 3,
  // "b" is taken and start = 4 ends the loop.
  for (std::size_t start = 0; start < command.size();) {
    const std::size_t end = std::min(command.find('|', start), command.size());
    words.push_back(command.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace

bool Under_Emulation() { return !Emulator().empty(); }

std::vector<std::string> Command_Line(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = Emulator();
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

void Exec(const std::vector<std::string>& words) noexcept {
  // The pointers borrow the strings of `words`, which must stay unchanged until the exec; execvp
  // finds the end of the list by the null pointer.
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
}

void Set_Up_Child(const Run_Options& options, const Child_Streams& streams) noexcept {
  // _exit leaves without running the exit handlers or flushing the stdio buffers copied from the
  // parent.
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
  dup2(streams.in, 0);
  dup2(streams.out, 1);
  dup2(streams.err, 2);
  // A descriptor of 2 or less is itself a standard stream by now, so closing it would undo the
  // dup2.
  for (const int fd : {streams.in, streams.out, streams.err}) {
    if (fd > 2) close(fd);
  }
  // A child still holding the write end of its own standard input would never read end of file.
  for (const int fd : streams.to_close) close(fd);
  for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
  // An ignored signal stays ignored across exec, and Run_Program ignores SIGPIPE in the parent.
  signal(SIGPIPE, SIG_DFL);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int blocked_signal : options.blocked_signals) sigaddset(&blocked, blocked_signal);
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
  // A process killed by a signal must not leave a core file behind.
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  // The limits come last, so that the steps above are not bound by them.
  for (const Resource_Limit& limit : options.limits) {
    const rlimit value{limit.value, limit.value};
    if (setrlimit(limit.resource, &value) != 0) _exit(125);
  }
}

Run_Result Run_Program(const std::string& program, const std::vector<std::string>& arguments,
                       const Run_Options& options) {
  Scratch_Dir capture;
  const std::string out_path = options.stdout_path.empty() ? capture / "stdout" : options.stdout_path;
  const std::string err_path = capture / "stderr";
  const std::string in_path = capture / "stdin";
  Write_File(in_path, options.stdin_bytes);

  int in_pipe[2] = {-1, -1};
  const bool in_is_pipe = options.stdin_kind == Stdin_Kind::Pipe && options.stdin_path.empty();
  if (in_is_pipe && pipe(in_pipe) != 0) throw std::runtime_error("pipe");
  int out_pipe[2] = {-1, -1};
  const bool out_is_pipe = options.close_stdout_pipe || options.stdout_pipe;
  if (out_is_pipe && pipe(out_pipe) != 0) throw std::runtime_error("pipe");
  // A reader that has gone is one that was never there: closed before the
  // child starts, so its very first write already finds no reader.
  if (options.close_stdout_pipe) close(out_pipe[0]);
  Child_Streams streams{-1, -1, -1, {}};
  streams.in =
      in_is_pipe ? in_pipe[0] : open((options.stdin_path.empty() ? in_path : options.stdin_path).c_str(), O_RDONLY);
  streams.out = out_is_pipe ? out_pipe[1] : open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err_pipe[2] = {-1, -1};
  if (options.stderr_pipe && pipe(err_pipe) != 0) throw std::runtime_error("pipe");
  streams.err = options.stderr_pipe           ? err_pipe[1]
                : options.stderr_path.empty() ? open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                              : open(options.stderr_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (in_is_pipe) streams.to_close.push_back(in_pipe[1]);
  if (options.stdout_pipe) streams.to_close.push_back(out_pipe[0]);
  if (options.stderr_pipe) streams.to_close.push_back(err_pipe[0]);

  const std::vector<std::string> command = Command_Line(program, arguments);
  const pid_t child = Fork_Child();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    Set_Up_Child(options, streams);
    Exec(command);
    _exit(127);
  }
  if (!in_is_pipe) close(streams.in);
  if (!out_is_pipe) close(streams.out);
  close(streams.err);

  if (out_is_pipe) close(out_pipe[1]);
  // Without O_NONBLOCK, draining an empty pipe would wait for the running child and the deadline
  // would go unchecked.
  if (options.stdout_pipe) fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
  if (options.stderr_pipe) fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);
  if (in_is_pipe) {
    // With the parent's read end closed, a write fails once the child's is gone, instead of
    // filling a pipe nobody reads.
    close(in_pipe[0]);
    // A program that stops reading early must not make the test hang or die.
    signal(SIGPIPE, SIG_IGN);
    const char* data = options.stdin_bytes.data();
    std::size_t left = options.stdin_bytes.size();
    while (left > 0) {
      const ssize_t written = write(in_pipe[1], data, left);
      if (written <= 0) break;
      data += written;
      left -= static_cast<std::size_t>(written);
    }
    close(in_pipe[1]);
  }
  if (options.while_running) options.while_running(child);

  Run_Result result;
  const auto drain = [](bool is_pipe, int pipe_end, std::string& into) {
    if (!is_pipe) return;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipe_end, buffer, sizeof buffer)) > 0) into.append(buffer, static_cast<std::size_t>(got));
  };
  const auto drain_pipes = [&] {
    drain(options.stdout_pipe, out_pipe[0], result.out);
    drain(options.stderr_pipe, err_pipe[0], result.err);
  };
  int status = 0;
  // In whole seconds: started at 100 with a timeout of 60, the child is killed when the clock
  // reads 161, never before its full 60 seconds.
  const std::time_t deadline = std::time(nullptr) + options.timeout_seconds;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    // Draining after waitpid catches what the child wrote just before it ended; draining on every
    // turn keeps a full pipe from blocking it.
    drain_pipes();
    if (done == child) break;
    if (std::time(nullptr) > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    usleep(2000);
  }

  drain_pipes();
  if (options.stdout_pipe) close(out_pipe[0]);
  if (options.stderr_pipe) close(err_pipe[0]);
  // A file named by the caller is not read back: `out` stays empty, and reading a device such as
  // /dev/full would never end.
  if (options.stdout_path.empty() && !out_is_pipe) result.out = Read_File(out_path);
  if (!options.stderr_pipe && options.stderr_path.empty()) result.err = Read_File(err_path);
  // After a kill at the deadline, exit_status stays -1 and signal is SIGKILL.
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace test_support
