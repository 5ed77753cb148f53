// The image of a row of two integer fields and a line mark, built straight
// in the output buffer: when a row can be built so, and how. A row
// qualifies only when nothing about it can differ from Put, Put and
// New_Line: both widths are at least 1, the whole row is at most Row_Block
// bytes, and both images fit their widths, so neither field grows. The
// caller also makes sure the file takes such rows (open for writing, lines
// unbounded, base 10) and that the buffer has Row_Block bytes of room, as
// the row is blanked with stores of that size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textio/decimal_digits.hpp"
#include "textio/magnitude.hpp"
#include "textio/text_file.hpp"

namespace textio {

inline constexpr std::size_t Row_Block = 32;
inline constexpr char Blank_Block[Row_Block + 1] = "                                ";

// 10^k, for the test that an image fits its width.
inline constexpr std::int64_t Powers_Of_Ten[] = {1,       10,       100,       1000,       10000,      100000,
                                                 1000000, 10000000, 100000000, 1000000000, 10000000000};

// Whether the image of `item` is at most `width` characters, for a width
// of 1 to Row_Block. No image is longer than eleven characters; below
// that, the images that fit are those of -(10^(width-1) - 1) to
// 10^width - 1, which one unsigned comparison tells (with no branch on the
// sign, which random data would guess wrong half the time).
inline bool Image_Fits(Integer item, std::size_t width) noexcept {
  if (width >= 11) return true;
  const std::int64_t lowest = 1 - Powers_Of_Ten[width - 1];
  const std::int64_t highest = Powers_Of_Ten[width] - 1;
  return static_cast<std::uint64_t>(std::int64_t{item} - lowest) <= static_cast<std::uint64_t>(highest - lowest);
}

// Whether the row of these two fields can be built as one image.
[[gnu::always_inline]] inline bool Row_Image_Fits(Integer first, Field first_width, Integer second,
                                                  Field second_width) noexcept {
  return first_width > 0 && second_width > 0 &&
         static_cast<std::size_t>(first_width) + static_cast<std::size_t>(second_width) + Stored_Line_End.size() <=
             Row_Block &&
         Image_Fits(first, static_cast<std::size_t>(first_width)) &&
         Image_Fits(second, static_cast<std::size_t>(second_width));
}

// The field of `width` characters, right-justified to end just before
// `end`, over blanks already there. The minus is stored without a branch
// (random data would guess a sign wrong half the time): before the digits
// of a negative item, and into `scratch_byte`, a byte of the row written
// after the fields, for any other.
inline void Store_Field(char* end, Integer item, std::size_t width, char* scratch_byte) noexcept {
  char* const start = Decimal_Digits_Before(end, Magnitude(item), width);
  // The place chosen by a mask: the compiler would turn a condition back
  // into a branch around one of two stores.
  const std::ptrdiff_t negative = 0 - static_cast<std::ptrdiff_t>(static_cast<std::uint32_t>(item) >> 31);
  scratch_byte[(start - 1 - scratch_byte) & negative] = '-';
}

// Builds the row at `row`, which has Row_Block bytes of room, for fields
// that Row_Image_Fits accepted, ended by the line end stored for a file
// that stores its own; returns its length.
[[gnu::always_inline]] inline std::size_t Store_Row_Image(char* row, Integer first, Field first_width, Integer second,
                                                          Field second_width) noexcept {
  const auto first_length = static_cast<std::size_t>(first_width);
  const auto row_length = first_length + static_cast<std::size_t>(second_width) + Stored_Line_End.size();
  char* const line_end = row + row_length - Stored_Line_End.size();
  std::memcpy(row, Blank_Block, Row_Block);
  Store_Field(row + first_length, first, first_length, line_end);
  Store_Field(line_end, second, static_cast<std::size_t>(second_width), line_end);
  std::memcpy(line_end, Stored_Line_End.data(), Stored_Line_End.size());
  return row_length;
}

}  // namespace textio
