// Start-up of the text-file layer: the three standard records, the current
// files, and standard output and standard error without a buffer, so that
// a prompt is on the screen before the program waits for the answer.
#include "textio/standard_files.hpp"

#include "textio/file_lists.hpp"
#include "textio/host_files.hpp"
#include "textio/stream_buffer.hpp"

namespace textio {
namespace {

Text_File standard_input{};
Text_File standard_output{};
Text_File standard_error{};

// The current input and output files. There is no current error file:
// nothing writes to standard error through the layer (the report goes
// straight to the descriptor).
File_Handle current_input = nullptr;
File_Handle current_output = nullptr;

void Fill_Standard(Text_File& file, std::FILE* stream, const char* name, File_Mode mode) noexcept {
  file = Initial_Record(stream, name, mode);
  file.is_regular_file = Is_Regular_Stream(stream);
  file.is_system_file = true;
  Use_Caller_Locking(stream);
}

}  // namespace

File_Handle Standard_Input() noexcept { return &standard_input; }
File_Handle Standard_Output() noexcept { return &standard_output; }
File_Handle Standard_Error() noexcept { return &standard_error; }

File_Handle Current_Input() noexcept { return current_input; }
File_Handle Current_Output() noexcept { return current_output; }

void Forget_Current(File_Handle file) noexcept {
  if (current_input == file) current_input = nullptr;
  if (current_output == file) current_output = nullptr;
}

bool Is_Regular_Stream(std::FILE* stream) noexcept {
  File_Identity identity{};
  return Identity_Of(Descriptor_Of(stream), identity) && identity.kind == File_Kind::Regular;
}

void Start_Standard_Files() noexcept {
  current_input = &standard_input;
  current_output = &standard_output;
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
