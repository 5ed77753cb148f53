// Decimal digits of an unsigned 32-bit value, written backwards from the
// end of a field: the one routine both the field builder and the row
// writer use, so the two cannot disagree on an image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace textio {

// The images of 0 to 9999, four digits each, leading zeros included: the
// digits after the leading pair go out four at a time, one load and one
// store for each group.
inline constexpr auto Decimal_Quads = [] {
  std::array<char, 40000> images{};
  for (int quad = 0; quad < 10000; ++quad) {
    int rest = quad;
    for (int k = 3; k >= 0; --k) {
      images[4 * quad + k] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
  }
  return images;
}();

// The last two digits of a quad's image: the pair of 0 to 99.
inline void Store_Pair(char* at, std::uint32_t pair) noexcept {
  std::memcpy(at, Decimal_Quads.data() + std::size_t{4} * pair + 2, 2);
}

inline void Store_Quad(char* at, std::uint32_t quad) noexcept {
  std::memcpy(at, Decimal_Quads.data() + std::size_t{4} * quad, 4);
}

// The images of 0 to 99 as leading pairs: one below 10 has a blank before
// its digit, so that it is stored as two bytes like the others.
inline constexpr auto Padded_Pairs = [] {
  std::array<char, 200> images{};
  for (std::size_t pair = 0; pair < 100; ++pair) {
    images[2 * pair] = pair < 10 ? ' ' : static_cast<char>('0' + pair / 10);
    images[2 * pair + 1] = static_cast<char>('0' + pair % 10);
  }
  return images;
}();

// The value's digits as a fixed-point number with 32 bits of fraction,
// scaled so that its whole part is the leading pair (one or two digits)
// of a value of `Pairs` pairs: each following pair is the whole part of
// the fraction times 100. One multiplication by the reciprocal of the
// scale, rounded up, gives it; for ten digits, where the shift drops
// bits that matter, one more unit keeps the fraction from falling below
// the exact one. Each constant was checked against every value of its
// range.
template <std::ptrdiff_t Pairs>
std::uint64_t Scaled_Digits(std::uint32_t value) noexcept {
  const std::uint64_t v = value;
  if constexpr (Pairs == 1) return v << 32;
  if constexpr (Pairs == 2) return v * 42949673u;                // 2^32 / 10^2, rounded up
  if constexpr (Pairs == 3) return v * 429497u;                  // 2^32 / 10^4, rounded up
  if constexpr (Pairs == 4) return v * 281474977u >> 16;         // 2^48 / 10^6, rounded up
  if constexpr (Pairs == 5) return (v * 1441151881u >> 25) + 1;  // 2^57 / 10^8, rounded up
}

// Writes the digits of a value of `Pairs` pairs (its leading pair not 0,
// unless the value is) so that they end just before `end`; returns where
// they start. The digits after the leading pair are the whole parts of the
// fraction times 10^4 for each group of four and times 100 for a last
// pair, which is the same as times 100 for every pair. The leading pair
// is stored without a branch: where `room` bytes before `end` may be
// written and they hold every pair, as two characters, a single digit with
// a blank before it; else without touching the byte before the digits,
// its first character (a leading zero) stored where its second then goes.
template <std::ptrdiff_t Pairs>
[[gnu::always_inline]] inline char* Pairs_Before(char* end, std::uint32_t value, std::size_t room) noexcept {
  const std::uint64_t leading_scaled = Scaled_Digits<Pairs>(value);
  std::uint64_t scaled = leading_scaled;
  char* const start = end - 2 * Pairs;
  char* next = start + 2;
  for (std::ptrdiff_t k = 1; k + 1 < Pairs; k += 2) {
    scaled = (scaled & 0xFFFF'FFFFu) * 10000;
    Store_Quad(next, static_cast<std::uint32_t>(scaled >> 32));
    next += 4;
  }
  if constexpr (Pairs % 2 == 0) {
    scaled = (scaled & 0xFFFF'FFFFu) * 100;
    Store_Pair(next, static_cast<std::uint32_t>(scaled >> 32));
  }
  const auto leading = static_cast<std::uint32_t>(leading_scaled >> 32);
  const std::ptrdiff_t one_digit = leading < 10 ? 1 : 0;
  if (room >= 2 * Pairs) {
    std::memcpy(start, Padded_Pairs.data() + std::size_t{2} * leading, 2);
    return start + one_digit;
  }
  const char* const image = Decimal_Quads.data() + std::size_t{4} * leading + 2;
  start[one_digit] = image[0];
  start[1] = image[1];
  return start + one_digit;
}

// Writes the decimal digits of `value` so that they end just before `end`;
// returns where they start. `room`: how many bytes before `end` may be
// written; with room for an even number of digits, a blank may go before
// an odd number. Each group of digits is had from one multiplication and
// one table load, and the only branches choose the number of pairs.
inline char* Decimal_Digits_Before(char* end, std::uint32_t value, std::size_t room) noexcept {
  // The number of pairs by halving the range: two comparisons for the
  // common sizes, three for the rest.
  if (value < 1000000) {
    if (value >= 10000) return Pairs_Before<3>(end, value, room);
    return value < 100 ? Pairs_Before<1>(end, value, room) : Pairs_Before<2>(end, value, room);
  }
  return value < 100000000 ? Pairs_Before<4>(end, value, room) : Pairs_Before<5>(end, value, room);
}

}  // namespace textio
