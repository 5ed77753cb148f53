// The row writer. The row goes straight into the output buffer only when
// nothing about it can differ from the three calls: the file is open for
// writing with lines unbounded, the base is 10, the row qualifies as one
// image, and the buffer has room for it, so no flush can happen inside it.
// Every other row takes the three calls themselves.
#include "textio/put_row.hpp"

#include "textio/put.hpp"
#include "textio/put_integer.hpp"
#include "textio/row_image.hpp"
#include "textio/stream_buffer.hpp"

namespace textio {

void Put_Row(File_Handle file, Integer first, Field first_width, Integer second, Field second_width) {
  if (file != nullptr && file->mode != File_Mode::In_File && file->line_length == 0 && Default_Base == 10 &&
      Row_Image_Fits(first, first_width, second, second_width)) {
    Stream_Buffer buffer(file->stream);
    if (buffer.Write_Room() >= Row_Block) {
      buffer.Commit(Store_Row_Image(buffer.Room_Begin(), first, first_width, second, second_width));
      Advance(file->line);
      file->col = 1;
      return;
    }
  }
  Put(file, first, first_width);
  Put(file, second, second_width);
  New_Line(file);
}

}  // namespace textio
