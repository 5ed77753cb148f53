// Writing strings, characters and line marks. Put hands its string to the
// stream in one call, and Put_Line its item and line mark together, so a
// prompt or a line of up to 512 characters reaches an unbuffered stream
// (standard output) in one piece; a longer Put_Line item goes in two, and
// New_Line writes one call per line mark.
#include "textio/put.hpp"

#include <climits>
#include <cstring>

#include "textio/messages.hpp"
#include "textio/standard_files.hpp"
#include "textio/stream_buffer.hpp"

namespace textio {
namespace {

// Put_Line hands over at most this much of its item together with the line
// mark, so its work buffer is bounded.
constexpr std::size_t Put_Line_Chunk = 512;

void Write_Block(File_Handle file, const char* data, std::size_t length) {
  if (!Write_Bytes(data, length, file->stream)) Raise(messages::String_Write_Incomplete);
}

}  // namespace

void Put(File_Handle file, std::string_view item) {
  Check_Write_Status(file);
  if (item.empty()) return;
  Write_Block(file, item.data(), item.size());
  Advance(file->col, To_Count(item.size()));
}

void Put(std::string_view item) { Put(Current_Output(), item); }

void Put(File_Handle file, char item) {
  Check_Write_Status(file);
  if (Put_Byte(static_cast<unsigned char>(item), file->stream) == EOF) Raise(messages::Character_Write_Failed);
  Advance(file->col);
}

void Put_Line(File_Handle file, std::string_view item) {
  Check_Write_Status(file);
  if (item.size() > Put_Line_Chunk) {
    Write_Block(file, item.data(), item.size() - Put_Line_Chunk);
    item.remove_prefix(item.size() - Put_Line_Chunk);
  }
  char line[Put_Line_Chunk + 2];
  std::memcpy(line, item.data(), item.size());
  line[item.size()] = '\n';
  Write_Block(file, line, item.size() + 1);
  Advance(file->line);
  file->col = 1;
}

void Put_Line(std::string_view item) { Put_Line(Current_Output(), item); }

void New_Line(File_Handle file, Count spacing) {
  if (spacing < 1) Raise(messages::Spacing_Below_One);
  Check_Write_Status(file);
  for (Count i = 0; i < spacing; ++i) {
    if (Put_Byte('\n', file->stream) == EOF) Raise(messages::Line_Mark_Write_Failed);
    Advance(file->line);
  }
  file->col = 1;
}

void New_Line(Count spacing) { New_Line(Current_Output(), spacing); }

}  // namespace textio
