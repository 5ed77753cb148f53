// The program's work: a heading, then one row per number of the input
// file (the number in 6 columns, its square in the next 12), then both
// files closed.
#pragma once

#include "textio/text_file.hpp"

namespace squares {

void Squares_Table(textio::File_Type& input_file, textio::File_Type& output_file, textio::Integer& temp_num,
                   textio::Integer& square_num);

}  // namespace squares
