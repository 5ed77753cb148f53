// Fuzz target: a whole input file through the squares table three times:
// with the files' usual buffers, with small buffers whose edges fall
// inside tokens, separator runs and rows, and with no buffers at all, the
// input read one byte at a time, which rules out every shortcut. All three
// must give the same rows and the same failure, the output file must hold
// the heading and whole rows only, and nothing may crash, hang or draw a
// sanitizer finding. Built for libFuzzer by the fuzz preset, and with the
// plain main of replay_main.cpp into the ordinary tests, which run it over
// the seed corpus.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "file_bytes.hpp"
#include "squares/failure_report.hpp"
#include "squares/squares_table.hpp"
#include "textio/close.hpp"
#include "textio/failure.hpp"
#include "textio/open_create.hpp"
#include "textio/set_buffer_size.hpp"
#include "textio/standard_files.hpp"

namespace {

std::string work_dir;

void Close_If_Open(textio::File_Handle& file) {
  try {
    if (file != nullptr) textio::Close(file);
  } catch (const textio::Failure&) {
  }
}

// How the two files are buffered in one run: as the program has them, in
// small buffers whose edges fall inside tokens, separator runs and rows,
// or not at all, so that no shortcut can apply.
struct Buffering {
  int mode;                 // _IOFBF or _IONBF; -1 keeps the default
  std::size_t input_size;   // for _IOFBF
  std::size_t output_size;  // for _IOFBF
};

// The usual buffering is the program's: the input's default, and the
// output's own block (Set_Buffer_Size, as the dialogue asks for it).
void Set_Buffering(textio::File_Handle file, int mode, std::size_t size, std::vector<char>& storage) {
  std::FILE* const stream = file->stream;
  if (mode < 0) {
    if (file->mode != textio::File_Mode::In_File) textio::Set_Buffer_Size(file, squares::Table_Block_Size);
    return;
  }
  storage.assign(size, 0);
  std::setvbuf(stream, mode == _IOFBF ? storage.data() : nullptr, mode, mode == _IOFBF ? size : 0);
}

// Runs the table over the input file; returns the output file's bytes and
// the failure that ended it ("" for a complete table).
std::string Run_Table(const std::string& input_name, const std::string& output_name, Buffering buffering,
                      std::string& output) {
  textio::File_Handle input = nullptr;
  textio::File_Handle out = nullptr;
  std::vector<char> input_buffer;
  std::vector<char> output_buffer;
  textio::Open(input, textio::File_Mode::In_File, input_name);
  Set_Buffering(input, buffering.mode, buffering.input_size, input_buffer);
  textio::Create(out, textio::File_Mode::Out_File, output_name);
  Set_Buffering(out, buffering.mode, buffering.output_size, output_buffer);
  std::string failure;
  try {
    squares::Squares_Table(input, out);
  } catch (const textio::Failure& raised) {
    failure = std::string(squares::Printed_Name(raised.Kind())) + ":" + std::string(raised.Message());
  }
  Close_If_Open(input);
  Close_If_Open(out);
  output = Read_All(output_name);
  return failure;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (work_dir.empty()) {
    char pattern[] = "/tmp/squares-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    work_dir = pattern;
    std::atexit([] {
      std::remove((work_dir + "/in").c_str());
      std::remove((work_dir + "/out").c_str());
      rmdir(work_dir.c_str());
    });
    textio::Start_Standard_Files();
  }
  const std::string input_name = work_dir + "/in";
  const std::string output_name = work_dir + "/out";
  std::FILE* in = std::fopen(input_name.c_str(), "wb");
  if (in == nullptr) std::abort();
  std::fwrite(data, 1, size, in);
  std::fclose(in);

  // The small buffers' sizes come from the input's first bytes, so the
  // fuzzer steers where their edges fall.
  const std::size_t input_size = 2 + (size > 0 ? data[0] % 48 : 0);
  const std::size_t output_size = 2 + (size > 1 ? data[1] % 64 : 0);
  std::string usual;
  std::string small;
  std::string slow;
  const std::string usual_failure = Run_Table(input_name, output_name, {-1, 0, 0}, usual);
  const std::string small_failure = Run_Table(input_name, output_name, {_IOFBF, input_size, output_size}, small);
  const std::string slow_failure = Run_Table(input_name, output_name, {_IONBF, 0, 0}, slow);
  // The shortcuts must change nothing: the same rows, the same failure.
  if (usual != slow || usual_failure != slow_failure) std::abort();
  if (small != slow || small_failure != slow_failure) std::abort();
  // The heading is 20 bytes and every row 19: no partial row, ever.
  if (usual.size() < 20 || (usual.size() - 20) % 19 != 0) std::abort();
  return 0;
}
