// Reading text: End_Of_File, Get of one character and Get_Line.
#pragma once

#include <cstddef>
#include <span>

#include "textio/text_file.hpp"

namespace textio {

// True when nothing remains but an optional line mark, or a line mark and
// a page mark.
bool End_Of_File(File_Handle file);

// How two bytes the buffer holds at [next, end) settle End_Of_File: "not
// at the end" when the first is no line mark, or is a line mark that no
// page mark follows. False when fewer than two are there, or when they are
// a line mark and a page mark, which leave it to what comes after.
// `page_marks`: Has_Page_Marks of the file.
inline bool Two_Bytes_Say_Not_At_End(const char* next, const char* end, bool page_marks) noexcept {
  if (end - next < 2) return false;
  // Both bytes in one comparison (the compiler reads them as one).
  const unsigned two = static_cast<unsigned char>(next[0]) | static_cast<unsigned>(static_cast<unsigned char>(next[1]))
                                                                 << 8;
  return two != (Line_Mark | Page_Mark << 8) || !Is_Page_Mark(Page_Mark, page_marks);
}

// The next character that is not a line or page mark.
void Get(File_Handle file, char& item);

// Reads one line into `item`; `last` is the number of characters stored.
// A full buffer leaves the line mark that may follow unread.
void Get_Line(File_Handle file, std::span<char> item, std::size_t& last);
void Get_Line(std::span<char> item, std::size_t& last);

}  // namespace textio
