// Shared pieces of the end-to-end tests: running squares in a scratch
// directory with two typed names, and the exact texts it writes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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

// The options of a traced run in `dir`, its temporary files in `temp`.
inline test_support::Run_Options Options_In(const test_support::Scratch_Dir& dir, const test_support::Scratch_Dir& temp,
                                            const std::string& typed, int timeout_seconds = 10) {
  test_support::Run_Options options;
  options.directory = dir.path();
  options.stdin_bytes = typed;
  options.environment = {{"TMPDIR", temp.path()}};
  options.timeout_seconds = timeout_seconds;
  return options;
}

inline test_support::Run_Result Run_Squares(const test_support::Scratch_Dir& dir, const std::string& stdin_bytes,
                                            test_support::Run_Options options = {}) {
  options.directory = dir.path();
  options.stdin_bytes = stdin_bytes;
  if (options.environment.empty()) options.environment.push_back({"TMPDIR", dir.path()});
  return test_support::Run_Program(test_support::Squares_Binary(), {}, options);
}

inline const std::string Heading = " Number      Square\n";

// The small input most runs read, and its table.
inline const std::string Small_Input = "3 4\n5\n";
inline const std::string Small_Table = Heading +
                                       "     3           9\n"
                                       "     4          16\n"
                                       "     5          25\n";

// Standard output up to the echo of the output name, where a run refused
// at its output stops.
inline std::string Dialogue_To_Echo(const std::string& output) {
  return "Enter input file name. INPUT file successfully opened \nEnter output file name. you entered " + N(output) +
         "\n";
}

// An input of `count` numbers, seven to a line, and the table it gives.
inline std::string Numbers(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += std::to_string(k % 46341) + (k == count || k % 7 == 0 ? "\n" : " ");
  return text;
}

inline std::string Table_For(int count) {
  std::string table = Heading;
  char row[32];
  for (int k = 1; k <= count; ++k) {
    const long long n = k % 46341;
    std::snprintf(row, sizeof row, "%6lld%12lld\n", n, n * n);
    table += row;
  }
  return table;
}

// What a run whose output could not be written may report: the write or
// the line end that failed, or the close that failed after it (inside the
// clean-up, where it becomes PROGRAM_ERROR).
inline std::vector<std::string> Write_Failure_Reports() {
  return {
      Report("ORB.IO_EXCEPTIONS.DEVICE_ERROR", "s-fileio:1083"),
      Report("ORB.IO_EXCEPTIONS.DEVICE_ERROR", "a-textio:1194"),
      Report("ORB.IO_EXCEPTIONS.DEVICE_ERROR", "s-fileio:272"),
      Report("PROGRAM_ERROR", "s-fileio:272"),
      Report("PROGRAM_ERROR", "a-textio:1194"),
      Report("PROGRAM_ERROR", "s-fileio:1083"),
  };
}

// What a run whose write failed may leave: the table cut where the last
// block that reached the file ended, or the single line mark of an output
// file that received nothing. What came before the failure is kept exactly.
inline bool Is_Kept_Prefix(const std::string& file, const std::string& full) {
  return file == "\n" || full.compare(0, file.size(), file) == 0;
}

}  // namespace e2e
