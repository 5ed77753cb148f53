// Writing strings, characters and line marks. Each operation hands its
// text to the stream in one call, so a line reaches an unbuffered stream
// (standard output) in one piece.
#include "textio/put.hpp"

#include <climits>
#include <cstring>

#include "textio/failure.hpp"
#include "textio/standard_files.hpp"
#include "textio/stream_access.hpp"

namespace textio {
namespace {

constexpr std::size_t Put_Line_Chunk = 512;

void Write_Block(File_Type file, const char* data, std::size_t length) {
  if (!Write_Bytes(data, length, file->stream)) Raise(Error_Kind::DEVICE_ERROR, "s-fileio:1083");
}

}  // namespace

void Put(File_Type file, std::string_view item) {
  Check_Write_Status(file);
  if (item.empty()) return;
  Write_Block(file, item.data(), item.size());
  Advance(file->col, item.size() > static_cast<std::size_t>(Count_Last) ? Count_Last : static_cast<Count>(item.size()));
}

void Put(std::string_view item) { Put(Current_Output(), item); }

void Put(File_Type file, char item) {
  Check_Write_Status(file);
  if (fputc_unlocked(static_cast<unsigned char>(item), file->stream) == EOF) {
    Raise(Error_Kind::DEVICE_ERROR, "a-textio:1052");
  }
  Advance(file->col);
}

void Put_Line(File_Type file, std::string_view item) {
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

void New_Line(File_Type file, Count spacing) {
  if (spacing < 1) Raise(Error_Kind::CONSTRAINT_ERROR, "");
  Check_Write_Status(file);
  for (Count i = 0; i < spacing; ++i) {
    if (fputc_unlocked('\n', file->stream) == EOF) Raise(Error_Kind::DEVICE_ERROR, "a-textio:1194");
    Advance(file->line);
  }
  file->col = 1;
}

void New_Line(Count spacing) { New_Line(Current_Output(), spacing); }

}  // namespace textio
