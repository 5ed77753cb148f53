// Integer Get: passes over blanks, line marks and page marks, gathers the
// next number's characters from the file and converts them. The number
// ends where its own syntax ends (a field width of 0); reading fixed-width
// fields is not offered.
#pragma once

#include "textio/text_file.hpp"

namespace textio {

void Get(File_Handle file, Integer& item);

// End_Of_File (file), and when it is false, Get (file, item): true when a
// number was read. Exactly the two calls, read by a number reader made
// for this one number (number_reader.hpp), which looks once at the buffer
// where it holds what decides them.
bool Get_Unless_End_Of_File(File_Handle file, Integer& item);

// The same as the two calls themselves, step by step: the reader's way
// when the buffer does not decide.
bool Get_Unless_End_Of_File_Step_By_Step(File_Handle file, Integer& item);

}  // namespace textio
