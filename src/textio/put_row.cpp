// The row writer. The row goes straight into the output buffer only when
// nothing about it can differ from the three calls: the file is open for
// writing with lines unbounded, the base is 10, both widths are at least 1
// and the whole row (two fields and a line mark) is at most Row_Block
// bytes, both images fit their widths (so neither field grows), and the
// buffer has Row_Block bytes of room (the row is blanked with one store of
// that size), so no flush can happen inside it. Every other row takes the
// three calls themselves.
#include "textio/put_row.hpp"

#include <cstdint>
#include <cstring>

#include "textio/decimal_digits.hpp"
#include "textio/put.hpp"
#include "textio/put_integer.hpp"
#include "textio/stream_buffer.hpp"

namespace textio {
namespace {

// The room the fast row takes: it blanks this many bytes in two fixed
// stores, whatever the row's length, so rows up to this long qualify.
constexpr std::size_t Row_Block = 32;
constexpr char Blank_Block[Row_Block + 1] = "                                ";

// 10^k, for the test that an image fits its width.
constexpr std::uint64_t Powers_Of_Ten[] = {1,       10,       100,       1000,       10000,       100000,
                                           1000000, 10000000, 100000000, 1000000000, 10000000000, 100000000000};

// Whether an image of `magnitude`'s digits, with a minus sign when
// `negative`, is at most `width` characters, for a width of 1 to Row_Block.
bool Fits(std::uint32_t magnitude, bool negative, std::size_t width) noexcept {
  const std::size_t digits_allowed = width - (negative ? 1 : 0);
  return digits_allowed >= std::size(Powers_Of_Ten) || magnitude < Powers_Of_Ten[digits_allowed];
}

// The field, right-justified to end just before `end`, over blanks already
// there.
void Store_Field(char* end, std::uint32_t magnitude, bool negative) noexcept {
  char* start = Decimal_Digits_Before(end, magnitude);
  if (negative) start[-1] = '-';
}

}  // namespace

void Put_Row(File_Handle file, Integer first, Field first_width, Integer second, Field second_width) {
  if (file != nullptr && file->mode != File_Mode::In_File && file->line_length == 0 && Default_Base == 10 &&
      first_width > 0 && second_width > 0) {
    const auto first_length = static_cast<std::size_t>(first_width);
    const auto row_length = first_length + static_cast<std::size_t>(second_width) + 1;
    const std::uint32_t first_magnitude = Magnitude(first);
    const std::uint32_t second_magnitude = Magnitude(second);
    Stream_Buffer buffer(file->stream);
    if (row_length <= Row_Block && buffer.Write_Room() >= Row_Block && Fits(first_magnitude, first < 0, first_length) &&
        Fits(second_magnitude, second < 0, static_cast<std::size_t>(second_width))) {
      char* const row = buffer.Room_Begin();
      std::memcpy(row, Blank_Block, Row_Block);
      Store_Field(row + first_length, first_magnitude, first < 0);
      Store_Field(row + row_length - 1, second_magnitude, second < 0);
      row[row_length - 1] = '\n';
      buffer.Commit(row_length);
      Advance(file->line);
      file->col = 1;
      return;
    }
  }
  Put(file, first, first_width);
  Put(file, second, second_width);
  New_Line(file);
}

}  // namespace textio
