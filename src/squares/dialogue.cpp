// The dialogue. Names are read into 80-character buffers that start as
// blanks; the name used is exactly what was typed, and the echo shows the
// whole buffer, trailing blanks included.
#include "squares/dialogue.hpp"

#include <array>
#include <string_view>

#include "squares/squares_table.hpp"
#include "textio/get_text.hpp"
#include "textio/open_create.hpp"
#include "textio/put.hpp"
#include "textio/set_buffer_size.hpp"

namespace squares {

using namespace textio;

namespace {

constexpr std::size_t Name_Length = 80;
using Name_Buffer = std::array<char, Name_Length>;

std::string_view Whole(const Name_Buffer& buffer) { return {buffer.data(), buffer.size()}; }
std::string_view Typed(const Name_Buffer& buffer, std::size_t last) { return {buffer.data(), last}; }

}  // namespace

void Dialogue() {
  Name_Buffer blank_string;
  blank_string.fill(' ');
  Name_Buffer input_file_name = blank_string;
  Name_Buffer output_file_name = blank_string;
  std::size_t last_in = 0;
  std::size_t last_out = 0;
  File_Handle input_file = nullptr;
  File_Handle output_file = nullptr;

  Put("Enter input file name.");
  Get_Line(input_file_name, last_in);
  Open(input_file, File_Mode::In_File, Typed(input_file_name, last_in), "");
  Set_Buffer_Size(input_file, Table_Block_Size);
  Put(" INPUT file successfully opened ");
  New_Line();

  Put("Enter output file name.");
  Get_Line(output_file_name, last_out);
  Put(" you entered ");
  Put_Line(Whole(output_file_name));
  Create(output_file, File_Mode::Out_File, Typed(output_file_name, last_out), "");
  Set_Buffer_Size(output_file, Table_Block_Size);
  Put(" OUTPUT file successfully created ");

  Squares_Table(input_file, output_file);

  Put(" input came from ");
  Put_Line(Whole(input_file_name));
  Put(" output can be found in ");
  Put_Line(Whole(output_file_name));
}

}  // namespace squares
