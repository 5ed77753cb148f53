// Shared pieces of the end-to-end tests: running squares in a scratch
// directory with two typed names, and the exact texts it writes.
#pragma once

#include <string>

#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace e2e {

// The 80-character buffer a typed name is echoed as.
inline std::string N(const std::string& name) { return name + std::string(80 - name.size(), ' '); }

inline std::string Complete_Dialogue(const std::string& input, const std::string& output) {
  return "Enter input file name. INPUT file successfully opened \n"
         "Enter output file name. you entered " +
         N(output) + "\n OUTPUT file successfully created  input came from " + N(input) + "\n output can be found in " +
         N(output) + "\n";
}

inline std::string Report(const std::string& printed_name, const std::string& message) {
  return "\nraised " + printed_name + (message.empty() ? "" : " : " + message) + "\n";
}

inline test_support::Run_Result Run_Squares(const test_support::Scratch_Dir& dir, const std::string& stdin_bytes,
                                            test_support::Run_Options options = {}) {
  options.directory = dir.path();
  options.stdin_bytes = stdin_bytes;
  if (options.environment.empty()) options.environment.push_back({"TMPDIR", dir.path()});
  return test_support::Run_Program(test_support::Squares_Binary(), {}, options);
}

inline const std::string Heading = " Number      Square\n";

}  // namespace e2e
