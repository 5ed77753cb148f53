// The program's work: a heading, then one row per number of the input
// file (the number in 6 columns, its square in the next 12), then both
// files closed.
#pragma once

#include <cstddef>

#include "textio/text_file.hpp"

namespace squares {

// The table reaches its file in blocks of this size, given to the output
// file's buffer when the file is created, and the numbers come from a
// regular input file in blocks of it too: each block is one write or read
// of the host's, and below about this size the cost of the calls
// themselves shows, most on a virtual machine. A terminal keeps the
// host's line-by-line writing, and an input that is a terminal or a pipe
// is read as its bytes arrive.
inline constexpr std::size_t Table_Block_Size = std::size_t{128} * 1024;

void Squares_Table(textio::File_Handle& input_file, textio::File_Handle& output_file);

}  // namespace squares
