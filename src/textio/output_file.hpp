// A file opened to be written by Create, from its open to the moment its
// record takes it or the run lets go of it: made (without a name where the
// host can), named, or abandoned. How the file came to be is recorded here
// and read only by these three calls, so the procedure that opens files
// never branches on it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "textio/host_files.hpp"

namespace textio {

enum class Output_Origin : std::uint8_t {
  Found,         // the file was there, or it is not certain this run made it
  Made_Named,    // made by this run under its name
  Made_Unnamed,  // made by this run without a name, not yet named
};

struct Output_File {
  int descriptor = -1;
  Output_Origin origin = Output_Origin::Found;
};

// Opens `name` for `access` without emptying it; when it does not exist,
// makes it: without a name first where `unnamed_allowed` and the host can,
// else as a new file under the name. False (errno set) when the host
// refuses.
bool Make_Output(const char* name, Open_Access access, bool unnamed_allowed, Output_File& file) noexcept;

// Gives a file made without a name its name, never replacing what has the
// name; true at once for any other file. False when it cannot be named: the
// caller abandons it and makes it again without `unnamed_allowed`, which
// finds the file now at the name or makes one under it.
bool Name_Output(Output_File& file, int descriptor, const char* name) noexcept;

// Whether the file is one nobody but this run has ever been able to reach
// (made without a name), and so holds nothing to empty.
inline bool Output_Unseen(const Output_File& file) noexcept { return file.origin == Output_Origin::Made_Unnamed; }

// Whether a file the run found at `name` is still there once locked: a file
// that another process took from its name before then is no file anyone
// will ever find, and a table written into it would be lost. Always true
// for a file the run made, which nobody else could take.
bool Output_Still_At_Name(const Output_File& file, const char* name, const File_Identity& identity) noexcept;

// Lets go of an output the run refused: closes its stream (or, before it
// has one, its descriptor), and takes away a file the run made under its
// name only where the host can prove it the run's own and unused. A file
// made without a name goes with its descriptor.
void Abandon_Output(Output_File& file, std::FILE* stream, const char* name) noexcept;

}  // namespace textio
