// Writing text: Put of a string or a character, Put_Line and New_Line, on
// a file or on the current output.
#pragma once

#include <string_view>

#include "textio/messages.hpp"
#include "textio/text_file.hpp"

namespace textio {

// STATUS_ERROR for a file that is not open, MODE_ERROR for one opened for
// reading.
inline void Check_Write_Status(File_Handle file) {
  if (file == nullptr) Raise(messages::Write_Handle_Not_Open);
  if (file->mode == File_Mode::In_File) Raise(messages::Write_To_Input_File);
}

void Put(File_Handle file, std::string_view item);
void Put(std::string_view item);
void Put(File_Handle file, char item);

void Put_Line(File_Handle file, std::string_view item);
void Put_Line(std::string_view item);

void New_Line(File_Handle file, Count spacing = 1);
void New_Line(Count spacing = 1);

}  // namespace textio
