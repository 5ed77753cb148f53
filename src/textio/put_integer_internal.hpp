// The field image that integer Put writes, built apart from the writing so
// that it can be checked against a reference on its own.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "textio/stream_buffer.hpp"
#include "textio/text_file.hpp"

namespace textio {

// The widest field: a width is at most 255, and no image is longer.
inline constexpr std::size_t Field_Last = 255;

// The field is built right-aligned to end at position Field_Last of the
// buffer; Short_Block bytes of blanks follow it so that a short field can
// be copied as one fixed-size block.
using Field_Buffer = std::array<char, Field_Last + Short_Block>;

std::string_view Integer_Field(Integer item, Field width, Number_Base base, Field_Buffer& buffer) noexcept;

}  // namespace textio
