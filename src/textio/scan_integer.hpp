// Scan_Integer: the integer literal syntax. Judges a token and gives its
// value, or says that it is no number; the caller raises the failure the
// report should show. Works in place on the caller's buffer and allocates
// nothing.
#pragma once

#include <cstddef>

#include "textio/text_file.hpp"

namespace textio {

// Scans buffer[cursor .. last] (1-based positions, as the token buffer of
// integer Get numbers them). On success `value` is the literal's value and
// `cursor` the first position after it: last + 1 when the whole token was
// used. False, with both left alone, when the bytes there are no literal
// or its value is outside the Integer range.
bool Scan_Integer(const char* buffer, std::size_t& cursor, std::size_t last, Integer& value);

}  // namespace textio
