// Get_Line into a bounded buffer. On a console or pipe it never reads past
// the line mark, so it returns as soon as the user ends the line.
#include "textio/byte_stream.hpp"
#include "textio/counters.hpp"
#include "textio/get_text.hpp"
#include "textio/standard_files.hpp"

namespace textio {

void Get_Line(File_Handle file, std::span<char> item, std::size_t& last) {
  Check_Read_Status(file);
  Record_Counters at{*file};
  last = 0;
  if (item.empty()) return;

  if (file->before_lm) {
    file->before_lm = false;
  } else {
    int c = Getc(file, Text_Read_Messages);
    if (c == End_Of_Input) Raise(messages::Line_Past_End);
    for (;;) {
      if (c == Line_Mark) break;
      item[last++] = static_cast<char>(c);
      if (last == item.size()) {
        Count_Columns(at, To_Count(last));
        return;
      }
      c = Getc(file, Text_Read_Messages);
      if (c == End_Of_Input) break;
    }
  }

  Count_Line_Mark(at);
  if (file->before_lm_pm) {
    file->before_lm_pm = false;
    Count_Page_Mark_Passed(at);
  } else if (Has_Page_Marks(*file)) {
    const int c = Getc(file, Text_Read_Messages);
    if (Is_Page_Mark(c, *file)) {
      Count_Page_Mark_Passed(at);
    } else {
      Ungetc(c, file, Text_Read_Messages);
    }
  }
}

void Get_Line(std::span<char> item, std::size_t& last) { Get_Line(Current_Input(), item, last); }

}  // namespace textio
