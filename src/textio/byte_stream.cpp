// The end of a stream's buffer as the layer reads it: out of line, as it
// is met once a block (and once per file at its end).
#include "textio/byte_stream.hpp"

#include "textio/block_as_text.hpp"
#include "textio/file_lists.hpp"

namespace textio {
namespace {

// The file has met an end-of-file mark before its last byte, which is the
// last byte its stream hands over: so has every file opened "shared" over
// the same stream.
void Mark_Ended(File_Handle file) noexcept {
  file->ended_at_end_mark = true;
  for (File_Handle other = Open_Files_Head(); other != nullptr; other = other->next) {
    if (other->stream == file->stream) other->ended_at_end_mark = true;
  }
}

// A host text stream's end.
int Byte_At_Stream_End(File_Handle file, const Read_Messages& messages) {
  if (Stream_Error(file->stream)) Raise(messages.read_failed);
  if (!file->is_regular_file || file->ended_at_end_mark ||
      !Ended_At_Stray_End_Mark(file->stream, file->given_buffer_size))
    return EOF;
  Mark_Ended(file);
  return Stray_End_Mark;
}

// The stream reads the next block as it is; the layer rewrites it as text
// before any of it is taken. The byte the read returned is stepped back
// over, so the whole block is rewritten where it lies; a stream that could
// not take it back has read it alone, and it is rewritten as a block of
// one byte. A block with no text left (the CR of a CR LF split between
// blocks, say) is passed for the next.
int Next_Block_As_Text(File_Handle file, const Read_Messages& messages) {
  std::FILE* const stream = file->stream;
  for (;;) {
    if (file->ended_at_end_mark) return EOF;
    const int first = Get_Byte(stream);
    if (first == EOF) {
      if (Stream_Error(stream)) Raise(messages.read_failed);
      return EOF;
    }
    Stream_Buffer buffer(stream);
    char alone = static_cast<char>(first);
    const bool in_buffer = buffer.Step_Back(first) && buffer.Read_Begin() != buffer.Read_End();
    char* const block = in_buffer ? buffer.Unread_Begin() : &alone;
    const std::size_t length = in_buffer ? static_cast<std::size_t>(buffer.Read_End() - buffer.Read_Begin()) : 1;
    Block_Text text = Block_As_Text(block, length);
    if (text.last_byte_open) {
      const int next_byte = Peek_File_Byte(stream);
      if (next_byte == Peek_Failed) Raise(messages.read_failed);
      text = Settle_Last_Byte(text, block, next_byte);
    }
    if (text.ends_file) Mark_Ended(file);
    if (in_buffer) buffer.Keep_Unread(text.length);
    if (text.length != 0) {
      if (in_buffer) buffer.Consume(1);
      return static_cast<unsigned char>(block[0]);
    }
  }
}

}  // namespace

int Byte_At_Buffer_End(File_Handle file, const Read_Messages& messages) {
  if (file->own_line_ends) return Next_Block_As_Text(file, messages);
  const int c = Get_Byte(file->stream);
  if (c == EOF) return Byte_At_Stream_End(file, messages);
  return c;
}

}  // namespace textio
