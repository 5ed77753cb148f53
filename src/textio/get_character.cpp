// Get of one character: passes over line and page marks, counting them.
#include "textio/byte_stream.hpp"
#include "textio/get_text.hpp"

namespace textio {

void Get(File_Handle file, char& item) {
  Check_Read_Status(file);
  Count_Pending_Marks(file);
  for (;;) {
    const int c = Getc(file, Text_Read_Messages);
    if (c == End_Of_Input) Raise(messages::Character_Past_End);
    if (c == Line_Mark) {
      Advance(file->line);
      file->col = 1;
    } else if (Is_Page_Mark(c, *file)) {
      Count_Page_Mark(*file);
    } else {
      Advance(file->col);
      item = static_cast<char>(c);
      return;
    }
  }
}

}  // namespace textio
