// The classes of bytes the readers tell apart: blanks between numbers,
// decimal and extended digits. Line and page marks are in text_file.hpp,
// since a page mark depends on the file.
#pragma once

namespace textio {

inline bool Is_Blank(int c) noexcept { return c == ' ' || c == '\t'; }

inline bool Is_Digit(int c) noexcept { return c >= '0' && c <= '9'; }

// 0 .. 15 for '0' .. '9', 'a' .. 'f' and 'A' .. 'F'; -1 for anything else.
inline int Extended_Digit_Value(int c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline bool Is_Extended_Digit(int c) noexcept { return Extended_Digit_Value(c) >= 0; }

}  // namespace textio
