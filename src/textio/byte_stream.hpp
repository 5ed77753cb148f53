// The three byte primitives that reading goes through: Getc, Nextc (peek)
// and Ungetc, with the DEVICE_ERROR messages of the line-and-page reading
// code. Inline, since they sit on the per-number path.
#pragma once

#include <cstdio>

#include "textio/failure.hpp"
#include "textio/stream_access.hpp"
#include "textio/text_file.hpp"

namespace textio {

inline constexpr int End_Of_Input = EOF;

inline int Getc(File_Type file) {
  const int c = getc_unlocked(file->stream);
  if (c == EOF && ferror_unlocked(file->stream)) Raise(Error_Kind::DEVICE_ERROR, "a-textio:778");
  return c;
}

inline int Nextc(File_Type file) {
  const int c = getc_unlocked(file->stream);
  if (c == EOF) {
    if (ferror_unlocked(file->stream)) Raise(Error_Kind::DEVICE_ERROR, "a-textio:962");
  } else if (!Push_Back_Byte(c, file->stream)) {
    Raise(Error_Kind::DEVICE_ERROR, "a-textio:967");
  }
  return c;
}

inline void Ungetc(int c, File_Type file) {
  if (c != EOF && !Push_Back_Byte(c, file->stream)) Raise(Error_Kind::DEVICE_ERROR, "a-textio:1792");
}

inline bool Is_Page_Mark(int c, File_Type file) noexcept { return c == Page_Mark && file->is_regular_file; }

// The line mark (and page mark) that End_Of_File took ahead are now
// passed: count them.
inline void Take_Pending_Marks(File_Type file) noexcept {
  if (!file->before_lm) return;
  file->before_lm = false;
  file->col = 1;
  if (file->before_lm_pm) {
    file->before_lm_pm = false;
    Advance(file->page);
    file->line = 1;
  } else {
    Advance(file->line);
  }
}

// STATUS_ERROR "s-fileio:174" for a file that is not open, MODE_ERROR
// "s-fileio:176" for one open for writing.
inline void Check_Read_Status(File_Type file) {
  if (file == nullptr) Raise(Error_Kind::STATUS_ERROR, "s-fileio:174");
  if (file->mode != File_Mode::In_File) Raise(Error_Kind::MODE_ERROR, "s-fileio:176");
}

}  // namespace textio
