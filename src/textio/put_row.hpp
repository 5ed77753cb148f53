// A row of integer fields step by step: Put of the first number in its
// width, Put of the second in its, and New_Line. The row writer
// (row_writer.hpp) builds a row in the output buffer where nothing about
// it can differ from these three calls, and calls them for every other.
#pragma once

#include "textio/text_file.hpp"

namespace textio {

// Put(file, first, first_width); Put(file, second, second_width);
// New_Line(file), each with the default base.
void Put_Row_Step_By_Step(File_Handle file, Integer first, Field first_width, Integer second, Field second_width);

}  // namespace textio
