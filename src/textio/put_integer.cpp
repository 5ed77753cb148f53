// Integer fields. The digits come from the magnitude taken as an unsigned
// 32-bit number, so -2147483648 needs no special case and cannot overflow.
#include "textio/put_integer.hpp"

#include <cstdint>
#include <cstring>

#include "textio/failure.hpp"
#include "textio/put.hpp"

namespace textio {
namespace {

constexpr std::size_t Image_Buffer_Length = 255;
constexpr char Digit_Letters[] = "0123456789ABCDEF";

// Writes the digits of `value` in `base` so that they end just before
// `end`; returns where they start.
char* Digits_Before(char* end, std::uint32_t value, std::uint32_t base) noexcept {
  do {
    *--end = Digit_Letters[value % base];
    value /= base;
  } while (value != 0);
  return end;
}

}  // namespace

std::size_t Integer_Image(Integer item, Field width, Number_Base base, char* out) noexcept {
  const bool negative = item < 0;
  const std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(item) : static_cast<std::uint32_t>(item);

  // The minimal image, built from the right in a scratch area.
  char scratch[40];
  char* const end = scratch + sizeof scratch;
  char* start = end;
  if (base == 10) {
    start = Digits_Before(start, magnitude, 10);
  } else {
    *--start = '#';
    start = Digits_Before(start, magnitude, static_cast<std::uint32_t>(base));
    *--start = '#';
    start = Digits_Before(start, static_cast<std::uint32_t>(base), 10);
  }
  if (negative) *--start = '-';

  const auto image_length = static_cast<std::size_t>(end - start);
  const std::size_t field_width = width > 0 ? static_cast<std::size_t>(width) : 0;
  const std::size_t padding = field_width > image_length ? field_width - image_length : 0;
  std::memset(out, ' ', padding);
  std::memcpy(out + padding, start, image_length);
  return padding + image_length;
}

void Put(File_Type file, Integer item, Field width, Number_Base base) {
  // Field and Number_Base are range types: a value outside them is a
  // failed range check, never a write past the field buffer.
  if (width < 0 || width > 255 || base < 2 || base > 16) Raise(Error_Kind::CONSTRAINT_ERROR, "");
  char field[Image_Buffer_Length];
  const std::size_t length = Integer_Image(item, width, base, field);
  // Check_On_One_Line: a field is never split across lines.
  Check_Write_Status(file);
  if (file->line_length != 0) {
    const auto field_length = static_cast<Count>(length);
    if (field_length > file->line_length) Raise(Error_Kind::LAYOUT_ERROR, "a-tigeau:83");
    if (std::int64_t{file->col} + field_length > std::int64_t{file->line_length} + 1) New_Line(file, 1);
  }
  Put(file, std::string_view(field, length));
}

}  // namespace textio
