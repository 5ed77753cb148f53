// Integer Put: one Integer written as a right-justified field, in base 10
// or in based notation (16#FF#), handed to Put of a string in one piece.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "textio/text_file.hpp"

namespace textio {

// Read at each call that leaves width or base out.
inline Field Default_Width = 11;
inline Number_Base Default_Base = 10;

// The field is built right-aligned to end at position 255 of the buffer
// (the longest field); 16 bytes of blanks follow it so that a short field
// can be copied as one fixed-size block. width 0 .. 255, base 2 .. 16.
inline constexpr std::size_t Field_Last = 255;
using Field_Buffer = std::array<char, Field_Last + 16>;
std::string_view Integer_Field(Integer item, Field width, Number_Base base, Field_Buffer& buffer) noexcept;

void Put(File_Type file, Integer item, Field width = Default_Width, Number_Base base = Default_Base);

}  // namespace textio
