// A row of two fields and a line end. The one fast path, a row built in
// the output buffer when nothing about it can differ from the three calls,
// is the row writer's (row_writer.hpp); Put_Row is that writer made for
// one row, and every row it cannot build takes the three calls here.
#include "textio/put_row.hpp"

#include "textio/put.hpp"
#include "textio/put_integer.hpp"
#include "textio/row_writer.hpp"

namespace textio {

void Put_Row(File_Handle file, Integer first, Field first_width, Integer second, Field second_width) {
  Row_Writer writer(file);
  writer.Put_Row(first, first_width, second, second_width);
}

void Put_Row_Step_By_Step(File_Handle file, Integer first, Field first_width, Integer second, Field second_width) {
  Put(file, first, first_width);
  Put(file, second, second_width);
  New_Line(file);
}

}  // namespace textio
