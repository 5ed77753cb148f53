// A number reader and a row writer made for a single call: what the table's
// loop does for one number or one row, for tests that compare it with the
// step-by-step calls at a given buffer edge.
#pragma once

#include "textio/number_reader.hpp"
#include "textio/row_writer.hpp"
#include "textio/text_file.hpp"

namespace test_support {

inline bool Get_Unless_End_Of_File(textio::File_Handle file, textio::Integer& item) {
  textio::Number_Reader reader(file);
  return reader.Get_Unless_End_Of_File(item);
}

inline void Put_Row(textio::File_Handle file, textio::Integer first, textio::Field first_width, textio::Integer second,
                    textio::Field second_width) {
  textio::Row_Writer writer(file);
  writer.Put_Row(first, first_width, second, second_width);
}

}  // namespace test_support
