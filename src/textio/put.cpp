// Writing strings, characters and line marks. Put hands its string to the
// stream in one call, and Put_Line its item and line mark together, so a
// prompt or a line of up to 512 characters reaches an unbuffered stream
// (standard output) in one piece; a longer Put_Line item goes in two, and
// New_Line writes one call per line mark. A file that stores its own line
// ends gets each line mark, written or inside a string, as its line end,
// as the host's text stream would store it.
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

// Whether a string holds line marks that the file stores as more than one
// byte, so that it cannot go to the stream as it is.
bool Needs_Line_Ends(const Text_File& file, std::string_view item) noexcept {
  return Line_End_Of(file).size() > 1 && item.find('\n') != std::string_view::npos;
}

// The string with each line mark in it stored as the file's line end.
void Write_With_Line_Ends(File_Handle file, std::string_view item) {
  const std::string_view line_end = Line_End_Of(*file);
  for (std::size_t mark; (mark = item.find('\n')) != std::string_view::npos; item.remove_prefix(mark + 1)) {
    if (mark > 0) Write_Block(file, item.data(), mark);
    Write_Block(file, line_end.data(), line_end.size());
  }
  if (!item.empty()) Write_Block(file, item.data(), item.size());
}

void Write_Text(File_Handle file, std::string_view item) {
  if (Needs_Line_Ends(*file, item)) {
    Write_With_Line_Ends(file, item);
  } else {
    Write_Block(file, item.data(), item.size());
  }
}

}  // namespace

void Put(File_Handle file, std::string_view item) {
  Check_Write_Status(file);
  if (item.empty()) return;
  Write_Text(file, item);
  Advance(file->col, To_Count(item.size()));
}

void Put(std::string_view item) { Put(Current_Output(), item); }

void Put(File_Handle file, char item) {
  Check_Write_Status(file);
  const std::string_view line_end = Line_End_Of(*file);
  if (item == '\n' && line_end.size() > 1) {
    if (!Write_Bytes(line_end.data(), line_end.size(), file->stream)) Raise(messages::Character_Write_Failed);
  } else if (Put_Byte(static_cast<unsigned char>(item), file->stream) == EOF) {
    Raise(messages::Character_Write_Failed);
  }
  Advance(file->col);
}

void Put_Line(File_Handle file, std::string_view item) {
  Check_Write_Status(file);
  // What cannot go with the line end in one piece goes first: an item's
  // head beyond the chunk, or all of an item that holds line marks stored
  // as more than one byte.
  const std::size_t head = Needs_Line_Ends(*file, item)   ? item.size()
                           : item.size() > Put_Line_Chunk ? item.size() - Put_Line_Chunk
                                                          : 0;
  if (head > 0) {
    Write_Text(file, std::string_view(item.data(), head));
    item.remove_prefix(head);
  }
  const std::string_view line_end = Line_End_Of(*file);
  char line[Put_Line_Chunk + Stored_Line_End.size() + 1];
  std::memcpy(line, item.data(), item.size());
  std::memcpy(line + item.size(), line_end.data(), line_end.size());
  Write_Block(file, line, item.size() + line_end.size());
  Advance(file->line);
  file->col = 1;
}

void Put_Line(std::string_view item) { Put_Line(Current_Output(), item); }

void New_Line(File_Handle file, Count spacing) {
  if (spacing < 1) Raise(messages::Spacing_Below_One);
  Check_Write_Status(file);
  const std::string_view line_end = Line_End_Of(*file);
  for (Count i = 0; i < spacing; ++i) {
    const bool written = line_end.size() == 1 ? Put_Byte(line_end[0], file->stream) != EOF
                                              : Write_Bytes(line_end.data(), line_end.size(), file->stream);
    if (!written) Raise(messages::Line_Mark_Write_Failed);
    Advance(file->line);
  }
  file->col = 1;
}

void New_Line(Count spacing) { New_Line(Current_Output(), spacing); }

}  // namespace textio
