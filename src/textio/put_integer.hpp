// Integer Put: one Integer written as a right-justified field, in base 10
// or in based notation (16#FF#), handed to Put of a string in one piece.
#pragma once

#include "textio/text_file.hpp"

namespace textio {

// Read at each call that leaves width or base out.
inline Field Default_Width = 11;
inline Number_Base Default_Base = 10;

// width 0 .. 255, base 2 .. 16; other values are CONSTRAINT_ERROR.
void Put(File_Handle file, Integer item, Field width = Default_Width, Number_Base base = Default_Base);

}  // namespace textio
