// The failure report and the messages it is built from: the one place
// that turns a failure into text on standard error.
#include "squares/failure_report.hpp"

#include <cstring>

#include "textio/host_files.hpp"

namespace squares {

using textio::Error_Kind;
using textio::Failure;

// The views point at string literals, so they stay valid for the whole run. The switch has no
// default, which lets a compiler warn when a new kind lacks a case.
std::string_view Printed_Name(Error_Kind kind) noexcept {
  switch (kind) {
    case Error_Kind::CONSTRAINT_ERROR:
      return "CONSTRAINT_ERROR";
    case Error_Kind::PROGRAM_ERROR:
      return "PROGRAM_ERROR";
    case Error_Kind::STORAGE_ERROR:
      return "STORAGE_ERROR";
    case Error_Kind::STATUS_ERROR:
      return "ORB.IO_EXCEPTIONS.STATUS_ERROR";
    case Error_Kind::MODE_ERROR:
      return "ORB.IO_EXCEPTIONS.MODE_ERROR";
    case Error_Kind::NAME_ERROR:
      return "ORB.IO_EXCEPTIONS.NAME_ERROR";
    case Error_Kind::USE_ERROR:
      return "ORB.IO_EXCEPTIONS.USE_ERROR";
    case Error_Kind::DEVICE_ERROR:
      return "ORB.IO_EXCEPTIONS.DEVICE_ERROR";
    case Error_Kind::END_ERROR:
      return "ORB.IO_EXCEPTIONS.END_ERROR";
    case Error_Kind::DATA_ERROR:
      return "ORB.IO_EXCEPTIONS.DATA_ERROR";
    case Error_Kind::LAYOUT_ERROR:
      return "ORB.IO_EXCEPTIONS.LAYOUT_ERROR";
  }
  // Not reached: every kind is named above. The compiler cannot know that
  // a kind always holds one of its values, and asks for a return.
  return "PROGRAM_ERROR";
}

// No terminator is written, so the returned length alone marks the end. "korvel", 53 and "overflow
// check failed" give "korvel:53 overflow check failed", length 31.
std::size_t Check_Failure_Message(std::string_view place, int line, std::string_view check_text, char* out) noexcept {
  constexpr std::size_t limit = textio::Max_Message_Length;
  std::size_t length = 0;
  for (std::size_t i = 0; i < place.size() && length < limit; ++i) out[length++] = place[i];
  if (line > 0) {
    char digits[16];
    std::size_t d = 0;
    // Digits come out lowest first, 53 as '3' then '5', and the loop below copies them backwards.
    for (auto value = static_cast<unsigned>(line); value != 0; value /= 10)
      digits[d++] = static_cast<char>('0' + value % 10);
    // The colon and the number go in whole or not at all, since a cut number would name another
    // line; the place and the check text may be cut.
    if (length + d + 1 <= limit) {
      out[length++] = ':';
      while (d > 0) out[length++] = digits[--d];
    }
  }
  // Needs room for the space and at least one character, so a cut message never ends in a bare
  // separator.
  if (!check_text.empty() && length <= limit - 2) {
    out[length++] = ' ';
    for (std::size_t i = 0; i < check_text.size() && length < limit; ++i) out[length++] = check_text[i];
  }
  return length;
}

void Raise_Check_Failure(const messages::Check_Place& check) {
  char message[textio::Max_Message_Length];
  const std::size_t length = Check_Failure_Message(check.place, check.line, check.check_text, message);
  textio::Raise(Error_Kind::CONSTRAINT_ERROR, {message, length});
}

// A message that is already there is kept and only the kind changes. Without one, END_ERROR
// becomes "exception ORB.IO_EXCEPTIONS.END_ERROR raised during finalization".
Failure Finalization_Failure(const Failure& inside) noexcept {
  if (!inside.Message().empty()) return Failure(Error_Kind::PROGRAM_ERROR, inside.Message());
  constexpr std::string_view prefix = messages::Finalization_Prefix;
  constexpr std::string_view suffix = messages::Finalization_Suffix;
  const std::string_view name = Printed_Name(inside.Kind());
  // Room for the longest printed name, with some to spare.
  constexpr std::size_t Longest_Printed_Name = 64;
  // The copies below are not bounds-checked: they rely on each printed name fitting in 64
  // characters. The longest now has 30.
  char message[prefix.size() + Longest_Printed_Name + suffix.size()];
  std::size_t length = 0;
  for (std::string_view piece : {prefix, name, suffix}) {
    std::memcpy(message + length, piece.data(), piece.size());
    length += piece.size();
  }
  return Failure(Error_Kind::PROGRAM_ERROR, {message, length});
}

namespace {

void Write_Report_Text(std::string_view text) noexcept {
  for (const char c : text) {
    // Only carriage returns are dropped; a line feed inside a message still breaks the report's
    // line.
    if (c != '\r') textio::Write_Standard_Error(&c, 1);
  }
}

}  // namespace

void Write_Failure_Report(const Failure& failure) noexcept {
  // The leading line feed sets the report apart from a line left unfinished on the terminal.
  Write_Report_Text("\nraised ");
  Write_Report_Text(Printed_Name(failure.Kind()));
  if (!failure.Message().empty()) {
    Write_Report_Text(" : ");
    Write_Report_Text(failure.Message());
  }
  Write_Report_Text("\n");
}

}  // namespace squares
