// Integer Get: passes over blanks, line marks and page marks, gathers the
// next number's characters from the file and converts them. The number
// ends where its own syntax ends (a field width of 0); reading fixed-width
// fields is not offered.
#pragma once

#include "textio/text_file.hpp"

namespace textio {

void Get(File_Handle file, Integer& item);

// End_Of_File (file), and when it is false, Get (file, item), step by
// step: true when a number was read. The number reader's way
// (number_reader.hpp) when the buffer does not decide.
bool Get_Unless_End_Of_File_Step_By_Step(File_Handle file, Integer& item);

}  // namespace textio
