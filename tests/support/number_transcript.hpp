// Reading every number of an open file one way or another and writing down
// what each read gave and where the file stood after it, so that the ways
// can be compared. Portable: the Linux unit tests and the Windows suite
// both use it; each opens the file and sets its buffering.
#pragma once

#include <optional>
#include <string>

#include "one_call_wrappers.hpp"
#include "squares/failure_report.hpp"
#include "textio/failure.hpp"
#include "textio/get_integer.hpp"
#include "textio/get_text.hpp"
#include "textio/number_reader.hpp"

namespace test_support {

// The error kind and message a statement raises ("" when none).
template <class Statement>
std::string Raised(Statement statement) {
  try {
    statement();
  } catch (const textio::Failure& failure) {
    return std::string(squares::Printed_Name(failure.Kind())) + ":" + std::string(failure.Message());
  }
  return "";
}

inline std::string Failure_Text(textio::Error_Kind kind, const std::string& message) {
  return std::string(squares::Printed_Name(kind)) + ":" + message;
}

// End_Of_File and Get as two calls, the one step that does both, a number
// reader that holds the file's reading state from one number to the next,
// as the table's loop reads, or such a reader made after End_Of_File was
// asked (which may have taken a line mark and left the file before it).
enum class Number_Reading { Two_Calls, One_Step, Through_A_Reader, Reader_After_End_Of_File };

// After a failure one character is taken, so that a token that was not
// consumed cannot stop the walk; a reader is then made again, as it must
// be the only one reading while it lives.
inline std::string Number_Transcript(textio::File_Handle& file, Number_Reading reading) {
  const std::string end_error = Failure_Text(textio::Error_Kind::END_ERROR, "a-textio:409");
  std::string transcript;
  std::optional<textio::Number_Reader> reader;
  for (;;) {
    textio::Integer item = 0;
    bool more = true;
    const bool by_reader =
        reading == Number_Reading::Through_A_Reader || reading == Number_Reading::Reader_After_End_Of_File;
    const std::string raised = Raised([&] {
      if (by_reader) {
        if (!reader) {
          if (reading == Number_Reading::Reader_After_End_Of_File && textio::End_Of_File(file)) {
            more = false;
            return;
          }
          reader.emplace(file);
        }
        more = reader->Get_Unless_End_Of_File(item);
      } else if (reading == Number_Reading::One_Step) {
        more = Get_Unless_End_Of_File(file, item);
      } else if (textio::End_Of_File(file)) {
        more = false;
      } else {
        textio::Get(file, item);
      }
    });
    if (!more) break;
    transcript += (raised.empty() ? std::to_string(item) : raised) + " @" + std::to_string(file->page) + ":" +
                  std::to_string(file->line) + ":" + std::to_string(file->col) + "\n";
    if (raised == end_error) break;
    if (!raised.empty()) {
      reader.reset();
      char c = 0;
      if (!Raised([&] { textio::Get(file, c); }).empty()) break;
    }
  }
  return transcript;
}

}  // namespace test_support
