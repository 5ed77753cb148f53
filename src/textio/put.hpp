// Writing text: Put of a string or a character, Put_Line and New_Line, on
// a file or on the current output.
#pragma once

#include <string_view>

#include "textio/failure.hpp"
#include "textio/text_file.hpp"

namespace textio {

// STATUS_ERROR "s-fileio:187" for a file that is not open, MODE_ERROR
// "s-fileio:189" for one opened for reading.
inline void Check_Write_Status(File_Type file) {
  if (file == nullptr) Raise(Error_Kind::STATUS_ERROR, "s-fileio:187");
  if (file->mode == File_Mode::In_File) Raise(Error_Kind::MODE_ERROR, "s-fileio:189");
}

void Put(File_Type file, std::string_view item);
void Put(std::string_view item);
void Put(File_Type file, char item);

void Put_Line(File_Type file, std::string_view item);
void Put_Line(std::string_view item);

void New_Line(File_Type file, Count spacing = 1);
void New_Line(Count spacing = 1);

}  // namespace textio
