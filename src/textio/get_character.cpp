// Get of one character: passes over line and page marks, counting them.
#include "textio/byte_stream.hpp"
#include "textio/get_text.hpp"

namespace textio {

void Get(File_Type file, char& item) {
  Check_Read_Status(file);
  Take_Pending_Marks(file);
  for (;;) {
    const int c = Getc(file);
    if (c == End_Of_Input) Raise(Error_Kind::END_ERROR, "a-textio:409");
    if (c == Line_Mark) {
      Advance(file->line);
      file->col = 1;
    } else if (Is_Page_Mark(c, file)) {
      Advance(file->page);
      file->line = 1;
    } else {
      Advance(file->col);
      item = static_cast<char>(c);
      return;
    }
  }
}

}  // namespace textio
