// Helpers for tests of the text-file layer: the layer brought up once per
// test process, input files made from bytes (a regular file, or a pipe that
// is not regular), and output streams that record each write call.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "number_transcript.hpp"
#include "scratch_dir.hpp"
#include "textio/failure.hpp"
#include "textio/text_file.hpp"

namespace layer_test {

void Start_Layer();

// An input file holding `bytes`, opened with Open. Closing it is up to the
// caller (Close_Quietly).
textio::File_Handle Open_Regular(const test_support::Scratch_Dir& dir, const std::string& bytes);
textio::File_Handle Open_Pipe(const std::string& bytes);

void Close_Quietly(textio::File_Handle& file);

// A record over a stream that keeps every write call it receives, for
// tests that care how many pieces a text reaches the stream in. Unbuffered
// unless given a buffer size and a stdio buffering mode.
struct Recorded_Output {
  std::vector<std::string> writes;
  textio::Text_File record{};
  textio::File_Handle file = nullptr;
  bool fail_writes = false;
  std::vector<char> buffer;

  explicit Recorded_Output(std::size_t buffer_size = 0, int buffering = _IONBF);
  ~Recorded_Output();
  Recorded_Output(const Recorded_Output&) = delete;
  Recorded_Output& operator=(const Recorded_Output&) = delete;
  std::string All() const;
};

// A record over an input stream that gives `bytes` and then a read error,
// for the reading operations' DEVICE_ERROR paths.
struct Failing_Input {
  std::string bytes;
  std::size_t given = 0;
  textio::Text_File record{};
  textio::File_Handle file = nullptr;

  explicit Failing_Input(std::string before_error, bool regular = true);
  ~Failing_Input();
  Failing_Input(const Failing_Input&) = delete;
  Failing_Input& operator=(const Failing_Input&) = delete;
};

using test_support::Failure_Text;
using test_support::Raised;

}  // namespace layer_test
