// The classes of bytes the readers tell apart: blanks between numbers,
// decimal and extended digits, and the marks of the number syntax (sign,
// underscore, base delimiters, exponent marks), each written here once for
// the gatherer, the conversion and the plain-decimal reading. Line and
// page marks are in text_file.hpp, since a page mark depends on the file.
#pragma once

#include <array>
#include <cstdint>

namespace textio {

constexpr bool Is_Blank(int c) noexcept { return c == ' ' || c == '\t'; }

constexpr bool Is_Digit(int c) noexcept { return c >= '0' && c <= '9'; }

constexpr bool Is_Sign(int c) noexcept { return c == '+' || c == '-'; }
constexpr bool Is_Underscore(int c) noexcept { return c == '_'; }
constexpr bool Is_Base_Delimiter(int c) noexcept { return c == '#' || c == ':'; }
constexpr bool Is_Exponent_Mark(int c) noexcept { return c == 'E' || c == 'e'; }

// The value of every byte as an extended digit, -1 for a byte that is none.
constexpr auto Extended_Digit_Values = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int k = 0; k < 10; ++k) values['0' + k] = static_cast<std::int8_t>(k);
  for (int k = 0; k < 6; ++k) {
    values['a' + k] = static_cast<std::int8_t>(10 + k);
    values['A' + k] = static_cast<std::int8_t>(10 + k);
  }
  return values;
}();

// 0 .. 15 for '0' .. '9', 'a' .. 'f' and 'A' .. 'F'; -1 for anything else,
// including End_Of_Bytes and any other value outside a byte's range.
inline int Extended_Digit_Value(int c) noexcept {
  return static_cast<unsigned>(c) < 256 ? Extended_Digit_Values[static_cast<unsigned>(c)] : -1;
}

inline bool Is_Extended_Digit(int c) noexcept { return Extended_Digit_Value(c) >= 0; }

}  // namespace textio
