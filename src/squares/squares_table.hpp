// The program's work: a heading, then one row per number of the input
// file (the number in 6 columns, its square in the next 12), then both
// files closed.
#pragma once

#include "textio/text_file.hpp"

namespace squares {

void Squares_Table(textio::File_Handle& input_file, textio::File_Handle& output_file);

}  // namespace squares
