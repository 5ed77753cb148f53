// Close: line termination, the host close, and the record given back.
#pragma once

#include "textio/text_file.hpp"

namespace textio {

// Afterwards the handle is not open. A file that received nothing gets one
// line mark; a partial last line gets one. DEVICE_ERROR "s-fileio:272" when
// the host cannot close the stream (the file is closed all the same).
void Close(File_Handle& file);

}  // namespace textio
