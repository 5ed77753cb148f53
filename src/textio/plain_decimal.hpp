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

// The value of eight digit values, one a byte (the first, most significant,
// in the lowest), in three steps that each join neighbouring groups, one
// multiplication apiece; every lane's sum stays below its lane's top, so
// no carry crosses into a lane that is read, and what overflows the word
// is only ever a lane nobody reads.
// Step 1, ten times the digits plus the digits 8 bits down (what times
// 10 * 2^8 + 1 and down 8 bits gives, in cheaper steps): byte k becomes
// 10 * d[k] + d[k+1] (at most 99), so the even bytes hold the four pairs.
// Step 2, the pairs alone (the even bytes, as 16-bit lanes), times
// 100 * 2^16 + 1 and down 16 bits: lane j becomes 100 * pair j + pair j+1
// (at most 9,999), so lanes 0 and 2 hold the two quads.
// Step 3, the quads alone (as 32-bit lanes), times 10^4 * 2^32 + 1 and down
// 32 bits: 10^4 * quad 0 + quad 1, the value, below 10^8 < 2^32.
inline std::uint32_t Eight_Digits_Value(std::uint64_t digits) noexcept {
  digits = digits * 10 + (digits >> 8);
  digits = ((digits & 0x00FF'00FF'00FF'00FFu) * (100 * 0x1'0000 + 1)) >> 16;
  return static_cast<std::uint32_t>(((digits & 0x0000'FFFF'0000'FFFFu) * ((std::uint64_t{10000} << 32) + 1)) >> 32);
}

// The value of at most nine digits, negated when `minus` says so. Told
// that the value has at most nine digits (so that negating it cannot
// overflow), the compiler chooses between the two values without a
// branch, which random data would guess wrong half the time, in fewer
// instructions than a mask takes.
inline Integer With_Sign(std::uint32_t value, bool minus) noexcept {
  if (value > 999'999'999u) __builtin_unreachable();
  return minus ? -static_cast<Integer>(value) : static_cast<Integer>(value);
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

// The end-of-number test, for the byte after a run of digits. Every byte
// up to the blank ends a number: the table is looked at only for the
// others.
inline After_Digits What_Follows_Digits(const char* after) noexcept {
  const auto c = static_cast<unsigned char>(*after);
  return c > ' ' ? After_Digits_Table[c] : After_Digits::Ends;
}

// A number's sign: passed (a '+' or a '-'), with whether it was a minus;
// where the digits start. The one reading of a plain number's sign, for
// the plain decimals and the plain based literals alike.
inline const char* Past_Sign(const char* next, bool& minus) noexcept {
  minus = *next == '-';
  return next + (Is_Sign(*next) ? 1 : 0);
}

// One to seven decimal digits read from the eight-byte word at `digits`,
// all at once: where they end, with their value; null when the word starts
// with no digit or holds eight.
inline const char* Digits_In_Word_End(const char* digits, std::uint32_t& value) noexcept {
  constexpr std::uint64_t Ones = 0x0101'0101'0101'0101u;
  const std::uint64_t word = Load_Word(digits);
  const std::uint64_t flagged = Non_Digit_Flags(word);
  // The first flag is bit 8 * count + 7, for `count` digits before it.
  const int flag_bit = std::countr_zero(flagged);
  if (flagged == 0 || flag_bit < 8) return nullptr;
  // Shifted by 64 - 8 * count, so that the digits end at the top and the
  // missing ones read as leading zeros.
  value = Eight_Digits_Value((word - 0x30 * Ones) << (71 - flag_bit));
  return digits + flag_bit / 8;
}

// Decimal digits with single underscores between them, from `next` in
// [next, end), at most nine of them: where they end, with their value;
// null for anything else (no digit at `next`, a tenth digit), and when
// they may go on past `end`. An underscore that no digit follows is left
// to the general path, which gathers it and fails. The one loop over a
// plain decimal's digits, where the word cannot read them.
inline const char* Underscored_Digits_End(const char* next, const char* const end, std::uint32_t& value) noexcept {
  value = 0;
  int count = 0;
  if (next == end) return nullptr;
  auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(*next)) - '0';
  if (digit > 9) return nullptr;
  for (;;) {
    value = value * 10 + digit;
    if (++count > 9 || ++next == end) return nullptr;
    const bool underscore = Is_Underscore(*next);
    if (underscore && ++next == end) return nullptr;
    digit = static_cast<std::uint32_t>(static_cast<unsigned char>(*next)) - '0';
    if (digit > 9) return underscore ? nullptr : next;
  }
}

// A plain decimal: an optional sign and at most nine decimal digits
// (single underscores between them allowed), in [next, end): the end of
// its literal, or null when the bytes there are anything else (a longer
// numeral, a based part, an exponent) or may go on past `end`. Where it
// succeeds, the general path would gather exactly these bytes and convert
// them to the same value.
[[gnu::always_inline]] inline const char* Parse_Plain_Decimal(const char* next, const char* const end,
                                                              Integer& item) noexcept {
  if (next == end) return nullptr;
  bool minus = false;
  const char* const digits = Past_Sign(next, minus);
  std::uint32_t value = 0;
  // Eight bytes at once when the buffer has them, and the digits end among
  // them: a number of up to seven digits. Any other (near the buffer's
  // end, longer, or with underscores) is read by the one digit loop.
  next = end - digits >= 8 ? Digits_In_Word_End(digits, value) : nullptr;
  if (next == nullptr || What_Follows_Digits(next) == After_Digits::Underscore) {
    next = Underscored_Digits_End(digits, end, value);
    if (next == nullptr) return nullptr;
  }
  if (What_Follows_Digits(next) != After_Digits::Ends) return nullptr;
  item = With_Sign(value, minus);
  return next;
}

// The bytes the word reading may look at: a sign and eight more.
inline constexpr std::ptrdiff_t Word_Decimal_Reach = 9;

// The commonest number where the buffer holds at least Word_Decimal_Reach
// bytes from `next`: an optional sign and one to seven decimal digits,
// read from one eight-byte word, ended by a byte that ends a number.
// Where it ends, with its value, exactly as Parse_Plain_Decimal gives
// them; null for anything else, which Parse_Plain_Decimal then decides.
// No byte count is checked and no branch taken on the sign.
[[gnu::always_inline]] inline const char* Parse_Word_Decimal(const char* next, Integer& item) noexcept {
  bool minus = false;
  std::uint32_t value = 0;
  const char* const after = Digits_In_Word_End(Past_Sign(next, minus), value);
  if (after == nullptr || What_Follows_Digits(after) != After_Digits::Ends) return nullptr;
  item = With_Sign(value, minus);
  return after;
}

}  // namespace textio
