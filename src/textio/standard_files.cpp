// Start-up of the text-file layer and the standard files.
#include "textio/standard_files.hpp"

#include <stdio_ext.h>
#include <sys/stat.h>

#include "textio/file_lists.hpp"

namespace textio {
namespace {

Text_File standard_input{};
Text_File standard_output{};
Text_File standard_error{};

File_Type current_input = nullptr;
File_Type current_output = nullptr;
File_Type current_error = nullptr;

void Fill_Standard(Text_File& file, std::FILE* stream, const char* name, File_Mode mode) noexcept {
  file = Initial_Record(stream, name, mode);
  file.is_regular_file = Is_Regular_Stream(stream);
  file.is_system_file = true;
  file.self = &file;
  // The program has one thread: its streams need no stdio locking.
  __fsetlocking(stream, FSETLOCKING_BYCALLER);
}

}  // namespace

File_Type Standard_Input() noexcept { return &standard_input; }
File_Type Standard_Output() noexcept { return &standard_output; }
File_Type Standard_Error() noexcept { return &standard_error; }

File_Type Current_Input() noexcept { return current_input; }
File_Type Current_Output() noexcept { return current_output; }
File_Type Current_Error() noexcept { return current_error; }

void Forget_Current(File_Type file) noexcept {
  if (current_input == file) current_input = nullptr;
  if (current_output == file) current_output = nullptr;
  if (current_error == file) current_error = nullptr;
}

bool Is_Regular_Stream(std::FILE* stream) noexcept {
  struct stat status {};
  return fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode);
}

void Initialize_Text_IO() noexcept {
  current_input = &standard_input;
  current_output = &standard_output;
  current_error = &standard_error;
  Fill_Standard(standard_error, stderr, "*stderr", File_Mode::Out_File);
  Fill_Standard(standard_input, stdin, "*stdin", File_Mode::In_File);
  Fill_Standard(standard_output, stdout, "*stdout", File_Mode::Out_File);
  Chain_File(&standard_input);
  Chain_File(&standard_output);
  Chain_File(&standard_error);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace textio
