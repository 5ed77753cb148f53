// Runs a program as a separate process with given standard input bytes, in
// a given directory, and captures standard output, standard error and the
// exit status exactly.
#pragma once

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

struct Run_Options {
  std::string directory;
  std::string stdin_bytes;
  Stdin_Kind stdin_kind = Stdin_Kind::Pipe;
  std::vector<std::pair<std::string, std::string>> environment;  // added or replaced
  std::string stdout_path;         // when set, standard output goes to this file (e.g. /dev/full)
  bool close_stdout_pipe = false;  // standard output is a pipe whose reader has gone
  int timeout_seconds = 60;
};

Run_Result Run_Program(const std::string& program, const std::vector<std::string>& arguments,
                       const Run_Options& options);

// The squares binary under test.
std::string Squares_Binary();

}  // namespace test_support
