// Set_Buffer_Size: how large a block a file hands the host, or takes from
// it, at a time. Every file keeps the host's default buffering unless its
// user asks otherwise; a program that writes or reads a large file asks
// for a large buffer so that it goes in few, large writes or reads.
#pragma once

#include <cstddef>

#include "textio/text_file.hpp"

namespace textio {

// Gives the file's stream a buffer of `bytes`, to be asked before the
// first write or read. STATUS_ERROR "s-fileio:187" for a file that is not
// open. The file keeps the host's buffering, and nothing is raised, where
// a buffer of its own would change what a person or another program sees,
// or cannot be had: a standard file, a terminal being written (whose lines
// a person watches arrive), a file being read that is no regular file (a
// terminal, a pipe or a FIFO, read as its bytes arrive), a stream another
// file may share, a size no larger than the C library's usual one
// (BUFSIZ), a buffer the memory budget or the host cannot give.
void Set_Buffer_Size(File_Handle file, std::size_t bytes);

}  // namespace textio
