// Test helpers for the text-file layer: inputs made in a scratch directory
// or fed through a pipe, and streams over cookies that record or fail.
#include "layer_fixture.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "textio/close.hpp"
#include "textio/failure.hpp"
#include "textio/memory_budget.hpp"
#include "textio/open_create.hpp"
#include "textio/standard_files.hpp"

namespace layer_test {

// The static flag lets helpers and tests call this freely, since only the first call reaches
// Start_Standard_Files. It is set before that call, so a start that throws is not tried again.
void Start_Layer() {
  static bool started = false;
  if (started) return;
  started = true;
  textio::Start_Standard_Files();
}

textio::File_Handle Open_Regular(const test_support::Scratch_Dir& dir, const std::string& bytes) {
  Start_Layer();
  // Counts over the whole process, so two inputs in one directory get different names, input-0 and
  // then input-1, and neither overwrites the other.
  static int counter = 0;
  const std::string name = dir / ("input-" + std::to_string(counter++));
  test_support::Write_File(name, bytes);
  textio::File_Handle file = nullptr;
  textio::Open(file, textio::File_Mode::In_File, name);
  return file;
}

textio::File_Handle Open_Pipe(const std::string& bytes) {
  Start_Layer();
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe");
  if (write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("pipe too small for test data");
  }
  // With the write end closed, a reader gets end of file after the last byte; left open, it would
  // wait for more.
  close(ends[1]);
  textio::File_Handle file = nullptr;
  textio::Open(file, textio::File_Mode::In_File, "/dev/fd/" + std::to_string(ends[0]));
  close(ends[0]);  // the stream holds its own descriptor
  return file;
}

// A null handle is accepted, and the handle is null afterwards whether or not Close raised a
// Failure. Any other exception goes through to the test.
void Close_Quietly(textio::File_Handle& file) {
  try {
    if (file != nullptr) textio::Close(file);
  } catch (const textio::Failure&) {
  }
  file = nullptr;
}

namespace {

ssize_t Record_Write(void* cookie, const char* data, std::size_t size) {
  auto* output = static_cast<Recorded_Output*>(cookie);
  if (output->fail_writes) return 0;  // nothing taken: a short write
  output->writes.emplace_back(data, size);
  return static_cast<ssize_t>(size);
}

ssize_t Read_Then_Fail(void* cookie, char* data, std::size_t size) {
  auto* input = static_cast<Failing_Input*>(cookie);
  // Returning 0 here would mean end of file; -1 makes the stream report a read error. With three
  // bytes and a size of 2, the calls give 2, 1 and then -1.
  if (input->given == input->bytes.size()) return -1;
  const std::size_t n = std::min(size, input->bytes.size() - input->given);
  input->bytes.copy(data, n, input->given);
  input->given += n;
  return static_cast<ssize_t>(n);
}

}  // namespace

Failing_Input::Failing_Input(std::string before_error, bool regular) : bytes(std::move(before_error)) {
  Start_Layer();
  cookie_io_functions_t functions{};
  functions.read = Read_Then_Fail;
  record = textio::Initial_Record(fopencookie(this, "r", functions), "failing", textio::File_Mode::In_File);
  record.is_regular_file = regular;
  file = &record;
}

Failing_Input::~Failing_Input() { std::fclose(record.stream); }

Recorded_Output::Recorded_Output(std::size_t buffer_size, int buffering) : buffer(buffer_size) {
  Start_Layer();
  cookie_io_functions_t functions{};
  functions.write = Record_Write;
  std::FILE* stream = fopencookie(this, "w", functions);
  std::setvbuf(stream, buffer_size == 0 ? nullptr : buffer.data(), buffering, buffer_size);
  record = textio::Initial_Record(stream, "recorded", textio::File_Mode::Out_File);
  file = &record;
}

// Closing flushes buffered text through Record_Write into writes, so both buffer and writes must
// still exist; members are destroyed only after this body. The given buffer is released last
// because the stream may use it until it is closed.
Recorded_Output::~Recorded_Output() {
  std::fclose(record.stream);
  textio::Release(record.given_buffer);
}

std::string Recorded_Output::All() const {
  std::string all;
  for (const auto& piece : writes) all += piece;
  return all;
}

}  // namespace layer_test

namespace {

// Every test of the layer runs with the layer started, as the program does.
class Layer_Environment : public ::testing::Environment {
 public:
  void SetUp() override { layer_test::Start_Layer(); }
};

// Registered during static initialization, before the tests run; GoogleTest takes ownership of the
// object.
[[maybe_unused]] const auto* const layer_environment = ::testing::AddGlobalTestEnvironment(new Layer_Environment);

}  // namespace
