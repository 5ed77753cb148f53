// The three standard files and the current input and output files.
// Start_Standard_Files brings the layer up before the program's own code
// runs.
#pragma once

#include "textio/text_file.hpp"

namespace textio {

File_Handle Standard_Input() noexcept;
File_Handle Standard_Output() noexcept;
File_Handle Standard_Error() noexcept;

File_Handle Current_Input() noexcept;
File_Handle Current_Output() noexcept;

// Closing a file that is a current file makes that current file none.
void Forget_Current(File_Handle file) noexcept;

// Fills the three standard records, chains them so that Open_Files reads
// Standard_Error, Standard_Output, Standard_Input, and switches off the
// buffering of standard output and standard error.
void Start_Standard_Files() noexcept;

bool Is_Regular_Stream(std::FILE* stream) noexcept;

}  // namespace textio
