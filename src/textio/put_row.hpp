// A row of integer fields: Put of the first number in its width, Put of
// the second in its, and New_Line, as one operation. What it writes, the
// counters it leaves, the failures it raises and where the stream flushes
// are exactly those of the three calls; when the row fits in the room the
// output buffer has left, it is written there in one step.
#pragma once

#include "textio/text_file.hpp"

namespace textio {

// Put(file, first, first_width); Put(file, second, second_width);
// New_Line(file), each with the default base, through a row writer made
// for this one row (row_writer.hpp).
void Put_Row(File_Handle file, Integer first, Field first_width, Integer second, Field second_width);

// The three calls themselves: the writer's way for a row it cannot build
// in the buffer.
void Put_Row_Step_By_Step(File_Handle file, Integer first, Field first_width, Integer second, Field second_width);

}  // namespace textio
