// Runs a program as a separate process with given standard input bytes, in
// a given directory, and captures standard output, standard error and the
// exit status exactly.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct Run_Result {
  std::string out;
  std::string err;
  int exit_status = -1;  // -1 when the process did not exit normally
  int signal = 0;        // the signal that ended it, if any
};

enum class Stdin_Kind { Pipe, Regular_File };

struct Resource_Limit {
  int resource;  // RLIMIT_AS, RLIMIT_FSIZE, ...
  rlim_t value;  // soft and hard
};

struct Run_Options {
  std::string directory;
  std::string stdin_bytes;
  Stdin_Kind stdin_kind = Stdin_Kind::Pipe;
  std::string stdin_path;  // when set, standard input is this file and stdin_bytes is unused
  std::vector<std::pair<std::string, std::string>> environment;  // added or replaced
  std::string stdout_path;         // when set, standard output goes to this file (e.g. /dev/full)
  bool close_stdout_pipe = false;  // standard output is a pipe whose reader has gone
  bool stdout_pipe = false;        // standard output is a pipe, read into `out`
  std::string stderr_path;         // when set, standard error is appended to this file (as 2>> does)
  bool stderr_pipe = false;        // standard error is a pipe, read into `err`
  std::vector<Resource_Limit> limits;
  std::vector<int> blocked_signals;  // blocked in the child when it starts, as a parent may leave them
  // Called once standard input has been written, with the child running;
  // whatever it does to the child (signals, feeding a named pipe) happens
  // before the wait for its end.
  std::function<void(pid_t)> while_running;
  int timeout_seconds = 60;
};

Run_Result Run_Program(const std::string& program, const std::vector<std::string>& arguments,
                       const Run_Options& options);

// The squares binary under test.
std::string Squares_Binary();

// Whether the programs under test run under an emulator (qemu-user, for a
// build for another architecture): what the emulator does not provide
// (ptrace, address-space limits, signal deaths without its own message)
// cannot be tested there.
bool Under_Emulation();

// The words to exec for `program` with `arguments`: the emulator's first,
// when there is one.
std::vector<std::string> Command_Line(const std::string& program, const std::vector<std::string>& arguments);

// Runs the words of a command line with execvp; returns only if it failed.
void Exec(const std::vector<std::string>& words) noexcept;

// The descriptors a child's standard streams come from, and those it must
// close (the other ends of its pipes).
struct Child_Streams {
  int in;
  int out;
  int err;
  std::vector<int> to_close;
};

// In a forked child, before the exec: the directory, the three standard
// streams, the environment, SIGPIPE's default action, the blocked signals,
// no core file, and the resource limits of `options`.
void Set_Up_Child(const Run_Options& options, const Child_Streams& streams) noexcept;

}  // namespace test_support

// Skips the calling test under emulation, saying what it needs that
// qemu-user does not give the programs it runs; the test runs natively on
// every architecture.
#define SKIP_UNDER_EMULATION(needs) \
  if (test_support::Under_Emulation()) GTEST_SKIP() << "needs " needs ", which qemu-user does not provide"
