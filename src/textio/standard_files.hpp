// The three standard files and the current input, output and error files.
// Initialize_Text_IO brings the layer up before the program's own code runs.
#pragma once

#include "textio/text_file.hpp"

namespace textio {

File_Type Standard_Input() noexcept;
File_Type Standard_Output() noexcept;
File_Type Standard_Error() noexcept;

File_Type Current_Input() noexcept;
File_Type Current_Output() noexcept;
File_Type Current_Error() noexcept;

// Closing a file that is a current file makes that current file none.
void Forget_Current(File_Type file) noexcept;

// Fills the three standard records, chains them so that Open_Files reads
// Standard_Error, Standard_Output, Standard_Input, and switches off the
// buffering of standard output and standard error.
void Initialize_Text_IO() noexcept;

bool Is_Regular_Stream(std::FILE* stream) noexcept;

}  // namespace textio
