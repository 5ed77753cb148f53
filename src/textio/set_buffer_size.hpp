// Set_Buffer_Size: how large a block a file open for writing hands the
// host at a time. Every file keeps the host's default buffering unless its
// user asks otherwise; a program that writes a large file asks for a
// large buffer so that it reaches the host in few, large writes.
#pragma once

#include <cstddef>

#include "textio/text_file.hpp"

namespace textio {

// Gives the file's stream a buffer of `bytes`, to be asked before the
// first write. STATUS_ERROR for a file that is not open, MODE_ERROR for
// one opened for reading. The file keeps the host's buffering, and
// nothing is raised, where a buffer of its own would change what a reader
// sees or cannot be had: a standard file, a terminal (whose lines a person
// watches arrive), a stream another file may share, a size no larger than
// the C library's usual one (BUFSIZ), a buffer the memory budget or the host cannot give.
void Set_Buffer_Size(File_Handle file, std::size_t bytes);

}  // namespace textio
