// A row of two fields and a line end, step by step: every row the row
// writer (row_writer.hpp) cannot build in the output buffer.
#include "textio/put_row.hpp"

#include "textio/put.hpp"
#include "textio/put_integer.hpp"

namespace textio {

void Put_Row_Step_By_Step(File_Handle file, Integer first, Field first_width, Integer second, Field second_width) {
  Put(file, first, first_width);
  Put(file, second, second_width);
  New_Line(file);
}

}  // namespace textio
