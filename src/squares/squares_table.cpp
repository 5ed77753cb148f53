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

namespace {

// The largest magnitude whose square is an Integer.
constexpr std::uint32_t Largest_Root = 46340;
static_assert(std::uint64_t{Largest_Root} * Largest_Root <= INT32_MAX &&
              std::uint64_t{Largest_Root + 1} * (Largest_Root + 1) > INT32_MAX);

}  // namespace

// Out of line: the per-number loop is compiled on its own, so nothing else
// the run does changes how its registers are spent.
[[gnu::noinline]] void Squares_Table(File_Handle& input_file, File_Handle& output_file) {
  Put_Line(output_file, " Number      Square");
  // The reader and the writer end before the files are closed: the reader
  // stores its place in the input's stream as it ends.
  {
    Number_Reader input(input_file);
    Row_Writer output(output_file);
    Integer temp_num = 0;
    // While not End_Of_File (input_file): Get (input_file, temp_num).
    while (input.Get_Unless_End_Of_File(temp_num)) {
      // The check comes before any byte of the row. The square fits exactly
      // when the magnitude is at most Largest_Root, so the check is made on
      // the magnitude: the compiler then knows the number's range too (its
      // field never grows, and it has at most five digits) and that the
      // square is 0 or more, which drops the fields' range and sign work.
      const std::uint32_t magnitude = Magnitude(temp_num);
      if (magnitude > Largest_Root) Raise_Check_Failure(messages::Square_Overflow_Check);
      // What the check proved of the number itself, told to the compiler,
      // which does not work it back from the magnitude.
      if (temp_num < -static_cast<Integer>(Largest_Root) || temp_num > static_cast<Integer>(Largest_Root)) {
        __builtin_unreachable();
      }
      const auto square_num = static_cast<Integer>(magnitude * magnitude);
      // Put (temp_num, width 6), Put (square_num, width 12), New_Line.
      output.Put_Row(temp_num, 6, square_num, 12);
    }
  }
  Close(input_file);
  Close(output_file);
}

}  // namespace squares
