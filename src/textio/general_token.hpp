// A number token that is no plain decimal (a based literal, an exponent,
// anything the plain reading leaves), lying whole in the stream's buffer:
// where it ends, and its conversion. Shared by integer Get and the number
// reader, so both take the same decisions on it.
#pragma once

#include <cstddef>

#include "textio/text_file.hpp"

namespace textio {

// The longest token kept: a longer one is never converted.
inline constexpr std::size_t Token_Buffer_Length = 255;

// Where the token starting at `next` ends, when the bytes in [next, end)
// decide it and it fits the token buffer; null otherwise.
const char* General_Token_End(const char* next, const char* end) noexcept;

// Converts a gathered token of `length` bytes: DATA_ERROR when it is no
// number or the conversion does not use all of it.
void Convert_Token(const char* text, std::size_t length, Integer& item);

}  // namespace textio
