// The squares table. A number is read and squared before any of its row is
// written, so a failure never leaves half a row in the file.
#include "squares/squares_table.hpp"

#include <cstdint>

#include "squares/failure_report.hpp"
#include "squares/program_messages.hpp"
#include "textio/close.hpp"
#include "textio/magnitude.hpp"
#include "textio/number_reader.hpp"
#include "textio/put.hpp"
#include "textio/row_writer.hpp"

namespace squares {

using namespace textio;

// Out of line: the per-number loop is compiled on its own, so nothing else
// the run does changes how its registers are spent.
[[gnu::noinline]] void Squares_Table(File_Handle& input_file, File_Handle& output_file) {
  Put_Line(output_file, " Number      Square");
  Number_Reader input(input_file);
  Row_Writer output(output_file);
  Integer temp_num = 0;
  // While not End_Of_File (input_file): Get (input_file, temp_num).
  while (input.Get_Unless_End_Of_File(temp_num)) {
    // Exact in 64 unsigned bits, from the magnitude: the check comes before
    // any byte of the row, and the square is then known to be 0 or more,
    // which lets the compiler drop the second field's sign work.
    const std::uint64_t magnitude = Magnitude(temp_num);
    const std::uint64_t square = magnitude * magnitude;
    if (square > INT32_MAX) Raise_Check_Failure(messages::Square_Overflow_Check);
    const auto square_num = static_cast<Integer>(square);
    // Put (temp_num, width 6), Put (square_num, width 12), New_Line.
    output.Put_Row(temp_num, 6, square_num, 12);
  }
  Close(input_file);
  Close(output_file);
}

}  // namespace squares
