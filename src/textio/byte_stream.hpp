// The three byte primitives that all reading goes through: Getc, Nextc
// (peek) and Ungetc. The line-and-page reader and the number gatherer use
// the same three and differ only in the messages a failure carries, so the
// messages are parameters. Inline, since they sit on the per-number path.
#pragma once

#include <cstdio>

#include "textio/counters.hpp"
#include "textio/messages.hpp"
#include "textio/stream_buffer.hpp"
#include "textio/text_file.hpp"

namespace textio {

inline constexpr int End_Of_Input = EOF;

// The DEVICE_ERROR messages of one reader.
struct Read_Messages {
  const Failure_Message& read_failed;
  const Failure_Message& push_back_refused;
};

inline constexpr Read_Messages Text_Read_Messages{messages::Read_Failed, messages::Push_Back_Refused};
inline constexpr Read_Messages Text_Peek_Messages{messages::Peek_Read_Failed, messages::Peek_Push_Back_Refused};
inline constexpr Read_Messages Number_Read_Messages{messages::Number_Read_Failed, messages::Number_Push_Back_Refused};

// The next byte when the stream's buffer holds none (out of line): the
// stream's own read, or, for a file whose line ends the layer reads back,
// its next block rewritten as text (block_as_text.hpp). At the end of
// either: a failure, the end, or the stray end-of-file mark at which a host
// text mode ended the file before its last byte, once, as the character it
// is. A file is never silently cut short there; what follows the mark is
// not read, as nothing can follow it in a number or a separator anyway.
int Byte_At_Buffer_End(File_Handle file, const Read_Messages& messages);

inline int Getc(File_Handle file, const Read_Messages& messages) {
  Stream_Buffer buffer(file->stream);
  const char* const next = buffer.Read_Begin();
  if (next == buffer.Read_End()) return Byte_At_Buffer_End(file, messages);
  buffer.Consume(1);
  return static_cast<unsigned char>(*next);
}

inline void Ungetc(int c, File_Handle file, const Read_Messages& messages) {
  if (c != EOF && !Push_Back_Byte(c, file->stream)) Raise(messages.push_back_refused);
}

// The next byte, left in the stream. When it is already in the buffer it
// is only looked at, which is what reading it and pushing it back comes to.
inline int Nextc(File_Handle file, const Read_Messages& messages) {
  const Stream_Buffer buffer(file->stream);
  if (buffer.Read_Begin() != buffer.Read_End()) return static_cast<unsigned char>(*buffer.Read_Begin());
  const int c = Getc(file, messages);
  Ungetc(c, file, messages);
  return c;
}

// The line mark (and page mark) that End_Of_File took ahead are now
// passed: count them. A line mark before a page mark is not counted as a
// line of its own: the page mark starts the next page from line 1.
inline void Count_Pending_Marks(File_Handle file) noexcept {
  if (!file->before_lm) return;
  file->before_lm = false;
  Record_Counters at{*file};
  Count_Line_Mark(at);
  if (file->before_lm_pm) {
    file->before_lm_pm = false;
    Count_Page_Mark_Passed(at);
  }
}

// STATUS_ERROR for a file that is not open, MODE_ERROR for one open for
// writing.
inline void Check_Read_Status(File_Handle file) {
  if (file == nullptr) Raise(messages::Read_Handle_Not_Open);
  if (file->mode != File_Mode::In_File) Raise(messages::Read_From_Output_File);
}

}  // namespace textio
