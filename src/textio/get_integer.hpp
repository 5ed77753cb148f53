// Integer Get: passes over blanks, line marks and page marks, gathers the
// next number's characters from the file and converts them. The number
// ends where its own syntax ends (a field width of 0); reading fixed-width
// fields is not offered.
#pragma once

#include <cstddef>

#include "textio/text_file.hpp"

namespace textio {

inline constexpr std::size_t Token_Buffer_Length = 255;

void Get(File_Handle file, Integer& item);

}  // namespace textio
