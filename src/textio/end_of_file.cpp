// End_Of_File. It looks two bytes ahead (line mark, then page mark or the
// end) while the stream takes back only one: the line mark it reads stays
// consumed and is remembered in before_lm.
#include "textio/byte_stream.hpp"
#include "textio/get_text.hpp"

namespace textio {

bool End_Of_File(File_Handle file) {
  Check_Read_Status(file);
  // The common answers straight from the stream's buffer: "false", with a
  // first line mark taken and remembered. The same as the reads and the
  // push-back below.
  if (!file->before_lm) {
    Stream_Buffer buffer(file->stream);
    if (Two_Bytes_Say_Not_At_End(buffer.Read_Begin(), buffer.Read_End(), Has_Page_Marks(*file))) {
      if (*buffer.Read_Begin() == Line_Mark) {
        buffer.Consume(1);
        file->before_lm = true;
      }
      return false;
    }
  }
  if (file->before_lm) {
    if (file->before_lm_pm) return Nextc(file, Text_Peek_Messages) == End_Of_Input;
  } else {
    const int c = Getc(file, Text_Read_Messages);
    if (c == End_Of_Input) return true;
    if (c != Line_Mark) {
      Ungetc(c, file, Text_Read_Messages);
      return false;
    }
    file->before_lm = true;
  }
  const int c = Getc(file, Text_Read_Messages);
  if (c == End_Of_Input) return true;
  if (Is_Page_Mark(c, *file)) {
    file->before_lm_pm = true;
    return Nextc(file, Text_Peek_Messages) == End_Of_Input;
  }
  Ungetc(c, file, Text_Read_Messages);
  return false;
}

}  // namespace textio
