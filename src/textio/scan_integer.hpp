// Scan_Integer: the integer literal syntax. Judges a token and gives its
// value, or fails with CONSTRAINT_ERROR. Works in place on the caller's
// buffer and allocates nothing.
#pragma once

#include <cstddef>

#include "textio/text_file.hpp"

namespace textio {

// Scans buffer[cursor .. last] (1-based positions, as the token buffer of
// integer Get numbers them). On success `cursor` is the first position
// after the literal: last + 1 when the whole token was used.
Integer Scan_Integer(const char* buffer, std::size_t& cursor, std::size_t last);

}  // namespace textio
