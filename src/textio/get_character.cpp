// Get of one character: passes over line and page marks, counting them
// and the character by the counting rule (counters.hpp).
#include "textio/byte_stream.hpp"
#include "textio/counters.hpp"
#include "textio/get_text.hpp"

namespace textio {

void Get(File_Handle file, char& item) {
  Check_Read_Status(file);
  Count_Pending_Marks(file);
  Record_Counters at{*file};
  for (;;) {
    const int c = Getc(file, Text_Read_Messages);
    if (c == End_Of_Input) Raise(messages::Character_Past_End);
    if (c == Line_Mark) {
      Count_Line_Mark(at);
    } else if (Is_Page_Mark(c, *file)) {
      Count_Page_Mark_Passed(at);
    } else {
      Count_Column(at);
      item = static_cast<char>(c);
      return;
    }
  }
}

}  // namespace textio
