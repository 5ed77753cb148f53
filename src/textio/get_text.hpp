// Reading text: End_Of_File, Get of one character and Get_Line.
#pragma once

#include <cstddef>
#include <span>

#include "textio/text_file.hpp"

namespace textio {

// True when nothing remains but an optional line mark, or a line mark and
// a page mark (a page mark only in a regular file).
bool End_Of_File(File_Handle file);

// The next character that is not a line or page mark.
void Get(File_Handle file, char& item);

// Reads one line into `item`; `last` is the number of characters stored.
// A full buffer leaves the line mark that may follow unread.
void Get_Line(File_Handle file, std::span<char> item, std::size_t& last);
void Get_Line(std::span<char> item, std::size_t& last);

}  // namespace textio
