// Integer fields. The digits come from the magnitude taken as an unsigned
// 32-bit number, so -2147483648 needs no special case and cannot overflow.
#include "textio/put_integer.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "textio/decimal_digits.hpp"
#include "textio/magnitude.hpp"
#include "textio/messages.hpp"
#include "textio/put.hpp"
#include "textio/put_integer_internal.hpp"
#include "textio/stream_buffer.hpp"

namespace textio {
namespace {

constexpr char Digit_Letters[] = "0123456789ABCDEF";
constexpr std::array<char, Short_Block> Blanks = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                                  ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// The same in any base 2 .. 16.
char* Digits_Before(char* end, std::uint32_t value, std::uint32_t base) noexcept {
  do {
    *--end = Digit_Letters[value % base];
    value /= base;
  } while (value != 0);
  return end;
}

}  // namespace

std::string_view Integer_Field(Integer item, Field width, Number_Base base, Field_Buffer& buffer) noexcept {
  const bool negative = item < 0;
  const std::uint32_t magnitude = Magnitude(item);

  // The minimal image, built from the right end of the buffer.
  char* const end = buffer.data() + Field_Last;
  std::memcpy(end, Blanks.data(), Blanks.size());
  char* start = end;
  if (base == 10) {
    start = Decimal_Digits_Before(start, magnitude, static_cast<std::size_t>(start - buffer.data()));
  } else {
    *--start = '#';
    start = Digits_Before(start, magnitude, static_cast<std::uint32_t>(base));
    *--start = '#';
    start =
        Decimal_Digits_Before(start, static_cast<std::uint32_t>(base), static_cast<std::size_t>(start - buffer.data()));
  }
  if (negative) *--start = '-';

  // Blanks in front up to the width. An image is at most 36 characters, so
  // there are always Short_Block bytes before it to blank in one fixed-size
  // store, which covers every width the table uses.
  const auto image_length = static_cast<std::size_t>(end - start);
  const std::size_t field_width = width > 0 ? static_cast<std::size_t>(width) : 0;
  const std::size_t length = field_width > image_length ? field_width : image_length;
  char* const field = end - length;
  if (start - field <= static_cast<std::ptrdiff_t>(Short_Block)) {
    std::memcpy(start - Blanks.size(), Blanks.data(), Blanks.size());
  } else {
    std::memset(field, ' ', static_cast<std::size_t>(start - field));
  }
  return {field, length};
}

void Put(File_Handle file, Integer item, Field width, Number_Base base) {
  // Field and Number_Base are range types: a value outside them is a
  // failed range check, never a write past the field buffer.
  if (width < 0 || width > static_cast<Field>(Field_Last) || base < 2 || base > 16) {
    Raise(messages::Width_Or_Base_Out_Of_Range);
  }
  Field_Buffer buffer;
  const std::string_view field = Integer_Field(item, width, base, buffer);
  // Check_On_One_Line: a field is never split across lines.
  Check_Write_Status(file);
  if (file->line_length != 0) {
    const auto field_length = static_cast<Count>(field.size());
    if (field_length > file->line_length) Raise(messages::Field_Longer_Than_Line);
    if (std::int64_t{file->col} + field_length > std::int64_t{file->line_length} + 1) New_Line(file, 1);
  }
  if (!Write_Short_Bytes(field.data(), field.size(), file->stream)) Raise(messages::String_Write_Incomplete);
  Advance(file->col, static_cast<Count>(field.size()));
}

}  // namespace textio
