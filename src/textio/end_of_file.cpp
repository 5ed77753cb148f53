// End_Of_File. It looks two bytes ahead (line mark, then page mark or the
// end) while the stream takes back only one: the line mark it reads stays
// consumed and is remembered in before_lm.
#include "textio/byte_stream.hpp"
#include "textio/get_text.hpp"

namespace textio {

bool End_Of_File(File_Type file) {
  Check_Read_Status(file);
  if (file->before_lm) {
    if (file->before_lm_pm) return Nextc(file) == End_Of_Input;
  } else {
    const int c = Getc(file);
    if (c == End_Of_Input) return true;
    if (c != Line_Mark) {
      Ungetc(c, file);
      return false;
    }
    file->before_lm = true;
  }
  const int c = Getc(file);
  if (c == End_Of_Input) return true;
  if (Is_Page_Mark(c, file)) {
    file->before_lm_pm = true;
    return Nextc(file) == End_Of_Input;
  }
  Ungetc(c, file);
  return false;
}

}  // namespace textio
