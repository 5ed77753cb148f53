// libFuzzer target: a whole input file through the squares table. Every
// input must give a complete table or one failure, and the output file must
// hold the heading and whole rows only; never a crash, a hang or a
// sanitizer finding.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "squares/squares_table.hpp"
#include "textio/text_io.hpp"

namespace {

std::string work_dir;

void Close_If_Open(textio::File_Type& file) {
  try {
    if (file != nullptr) textio::Close(file);
  } catch (const textio::Failure&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (work_dir.empty()) {
    char pattern[] = "/tmp/squares-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    work_dir = pattern;
    textio::Initialize_Text_IO();
  }
  const std::string input_name = work_dir + "/in";
  const std::string output_name = work_dir + "/out";
  std::FILE* in = std::fopen(input_name.c_str(), "wb");
  if (in == nullptr) std::abort();
  std::fwrite(data, 1, size, in);
  std::fclose(in);

  textio::File_Type input = nullptr;
  textio::File_Type output = nullptr;
  textio::Integer temp_num = 0;
  textio::Integer square_num = 0;
  textio::Open(input, textio::File_Mode::In_File, input_name);
  textio::Create(output, textio::File_Mode::Out_File, output_name);
  try {
    squares::Squares_Table(input, output, temp_num, square_num);
  } catch (const textio::Failure&) {
  }
  Close_If_Open(input);
  Close_If_Open(output);

  struct stat status {};
  if (stat(output_name.c_str(), &status) != 0) std::abort();
  // The heading is 20 bytes and every row 19: no partial row, ever.
  if (status.st_size < 20 || (status.st_size - 20) % 19 != 0) std::abort();
  return 0;
}
