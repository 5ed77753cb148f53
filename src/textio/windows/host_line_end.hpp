// What a line end is stored as in a file the layer writes: CR LF, what the
// C library's text mode would make of the line mark. The layer stores it
// itself, in the same copy that builds a row, so that a file's stream
// takes its bytes as they are and hands the host whole buffers; through
// text mode every buffer would reach the host in pieces of a small buffer
// of the translation's own.
#pragma once

#include <string_view>

namespace textio {

inline constexpr std::string_view Stored_Line_End = "\r\n";

}  // namespace textio
