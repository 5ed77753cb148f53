// The plain decimal shortcut: an optional sign and one to nine decimal
// digits (single underscores between them allowed), ended inside the
// buffer by a byte that is no digit, underscore, base delimiter or
// exponent mark, converted where it lies in the stream's buffer. It
// decides only what the gatherer and the converter would decide the same
// way, and leaves everything else to them. It is a separate reading of the
// syntax because it converts as it goes, eight digits at a time, which a
// byte-at-a-time gatherer cannot.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "textio/char_classes.hpp"
#include "textio/text_file.hpp"

namespace textio {

// Eight bytes from `at` as one word, the first in its lowest byte, on a
// host of either byte order.
inline std::uint64_t Load_Word(const char* at) noexcept {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The bytes of `word` (the first in its lowest byte) that are no decimal
// digits, each flagged by its top bit. A byte below '0' sets its top bit
// in the subtraction and one above '9' in the addition; carries and
// borrows only ever start at such a byte and run towards later bytes, so
// the first flagged byte is exact (those after it may not be).
inline std::uint64_t Non_Digit_Flags(std::uint64_t word) noexcept {
  constexpr std::uint64_t Ones = 0x0101'0101'0101'0101u;
  return ((word + 0x46 * Ones) | (word - 0x30 * Ones)) & (0x80 * Ones);
}

// How many of the eight bytes in `word` are decimal digits before the
// first that is not; 8 when all are.
inline int Leading_Digit_Count(std::uint64_t word) noexcept {
  const std::uint64_t flagged = Non_Digit_Flags(word);
  return flagged == 0 ? 8 : std::countr_zero(flagged) / 8;
}

// The value of eight digit values, one a byte (the first in the lowest),
// combined in pairs, fours and eights by multiplication.
inline std::uint32_t Eight_Digits_Value(std::uint64_t digits) noexcept {
  digits = digits * 10 + (digits >> 8);
  const std::uint64_t pairs_even = digits & 0x0000'00FF'0000'00FFu;
  const std::uint64_t pairs_odd = (digits >> 16) & 0x0000'00FF'0000'00FFu;
  return static_cast<std::uint32_t>(
      (pairs_even * (100 + (std::uint64_t{1000000} << 32)) + pairs_odd * (1 + (std::uint64_t{10000} << 32))) >> 32);
}

// The value of the first `count` (1 to 8) digits of `word`: the digits are
// moved to its top so that the missing ones read as leading zeros.
inline std::uint32_t Digits_Value(std::uint64_t word, int count) noexcept {
  constexpr std::uint64_t Ones = 0x0101'0101'0101'0101u;
  return Eight_Digits_Value((word - 0x30 * Ones) << (8 * (8 - count)));
}

// The value of at most nine digits, negated in unsigned form (which cannot
// overflow) when `minus` says so, by a mask: the compiler turns a
// condition into a branch, and random data would guess a sign wrong half
// the time.
inline Integer With_Sign(std::uint32_t value, bool minus) noexcept {
  const std::uint32_t negate = 0u - static_cast<std::uint32_t>(minus);
  return static_cast<Integer>((value ^ negate) - negate);
}

// What the byte after a run of digits makes of them: the end of the
// number, an underscore between digits, or the start of a based part
// ('#' or ':') or an exponent ('E' or 'e'), which leave the literal to the
// general path.
enum class After_Digits : std::uint8_t { Ends, Underscore, Goes_On };

inline constexpr auto After_Digits_Table = [] {
  std::array<After_Digits, 256> table{};
  for (int c = 0; c < 256; ++c) {
    if (Is_Underscore(c)) table[c] = After_Digits::Underscore;
    if (Is_Base_Delimiter(c) || Is_Exponent_Mark(c)) table[c] = After_Digits::Goes_On;
  }
  return table;
}();

// Decimal digits with single underscores between them, from `digits`
// (which holds a digit) in [digits, end), at most nine of them: where they
// end, with their value; null for anything else, and when they may go on
// past `end`. An underscore that no digit follows is left to the general
// path, which gathers it and fails.
inline const char* Underscored_Digits_End(const char* next, const char* const end, std::uint32_t& value) noexcept {
  value = 0;
  int count = 0;
  auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(*next)) - '0';
  for (;;) {
    value = value * 10 + digit;
    if (++count > 9 || ++next == end) return nullptr;
    const bool underscore = Is_Underscore(*next);
    if (underscore && ++next == end) return nullptr;
    digit = static_cast<std::uint32_t>(static_cast<unsigned char>(*next)) - '0';
    if (digit > 9) return underscore ? nullptr : next;
  }
}

// The usual number, an optional sign and at most nine decimal digits
// (single underscores between them allowed), in [next, end): the end of
// its literal, or null when the bytes there are anything else (a longer
// numeral, a based part, an exponent) or may go on past `end`. Where it
// succeeds, the general path would gather exactly these bytes and convert
// them to the same value.
[[gnu::always_inline]] inline const char* Parse_Plain_Decimal(const char* next, const char* const end,
                                                              Integer& item) noexcept {
  if (next == end) return nullptr;
  // The sign is passed without a branch, which random data would guess
  // wrong half the time.
  const bool minus = *next == '-';
  next += Is_Sign(*next) ? 1 : 0;
  const char* const digits = next;
  std::uint32_t value = 0;
  // Eight bytes at once when the buffer has them, and the digits end among
  // them: a number of up to seven digits.
  if (end - digits >= 8) {
    const std::uint64_t word = Load_Word(digits);
    const int count = Leading_Digit_Count(word);
    if (count == 0) return nullptr;
    if (count < 8) {
      value = Digits_Value(word, count);
      next = digits + count;
    }
  }
  if (next == digits) {
    // Ten digits at the most are looked at: a tenth means the long way.
    const char* const limit = end - digits > 10 ? digits + 10 : end;
    for (; next != limit; ++next) {
      const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(*next)) - '0';
      if (digit > 9) break;
      value = value * 10 + digit;
    }
    const auto count = next - digits;
    if (count == 0 || count > 9 || next == end) return nullptr;
  }
  // Every byte up to the blank ends a number: the table is looked at only
  // for the others.
  const auto ender = static_cast<unsigned char>(*next);
  After_Digits after = ender > ' ' ? After_Digits_Table[ender] : After_Digits::Ends;
  if (after == After_Digits::Underscore) {
    next = Underscored_Digits_End(digits, end, value);
    if (next == nullptr) return nullptr;
    after = After_Digits_Table[static_cast<unsigned char>(*next)];
  }
  if (after != After_Digits::Ends) return nullptr;
  item = With_Sign(value, minus);
  return next;
}

// The bytes the short reading may look at: a sign and eight more.
inline constexpr std::ptrdiff_t Short_Reach = 9;

// The usual number where the buffer holds at least Short_Reach bytes from
// `next`: an optional sign and one to seven decimal digits, ended by a byte
// that is no digit, underscore, base delimiter or exponent mark. Where it
// ends, with its value, exactly as Parse_Plain_Decimal gives them; null for
// anything else, which Parse_Plain_Decimal then decides. No byte count is
// checked and no branch taken on the sign.
[[gnu::always_inline]] inline const char* Parse_Short_Plain_Decimal(const char* next, Integer& item) noexcept {
  constexpr std::uint64_t Ones = 0x0101'0101'0101'0101u;
  const auto first = static_cast<unsigned char>(*next);
  const bool minus = first == '-';
  const char* const digits = next + (Is_Sign(first) ? 1 : 0);
  const std::uint64_t word = Load_Word(digits);
  const std::uint64_t flagged = Non_Digit_Flags(word);
  // The first flag is bit 8 * count + 7, for `count` digits before it.
  const int flag_bit = std::countr_zero(flagged);
  if (flagged == 0 || flag_bit < 8) return nullptr;
  const char* const after = digits + flag_bit / 8;
  const auto ender = static_cast<unsigned char>(*after);
  if (ender > ' ' && After_Digits_Table[ender] != After_Digits::Ends) return nullptr;
  // Shifted by 64 - 8 * count, so that the digits end at the top.
  item = With_Sign(Eight_Digits_Value((word - 0x30 * Ones) << (71 - flag_bit)), minus);
  return after;
}

}  // namespace textio
