// Decimal digits of an unsigned 32-bit value, written backwards from the
// end of a field: the one routine both the field builder and the row
// writer use, so the two cannot disagree on an image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace textio {

// The magnitude of a signed 32-bit value as an unsigned one, so that
// -2147483648 needs no special case and cannot overflow.
inline std::uint32_t Magnitude(std::int32_t item) noexcept {
  return item < 0 ? 0u - static_cast<std::uint32_t>(item) : static_cast<std::uint32_t>(item);
}

inline constexpr char Decimal_Pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline void Store_Pair(char* at, std::uint32_t pair) noexcept {
  std::memcpy(at, Decimal_Pairs + std::size_t{2} * pair, 2);
}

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

// Writes the digits of a value of `Pairs` pairs (its leading pair not 0)
// so that they end just before `end`; returns where they start.
template <std::ptrdiff_t Pairs>
char* Pairs_Before(char* end, std::uint32_t value) noexcept {
  const std::uint64_t leading_scaled = Scaled_Digits<Pairs>(value);
  std::uint64_t scaled = leading_scaled;
  char* const start = end - 2 * Pairs;
#pragma GCC unroll 4
  for (std::ptrdiff_t k = 1; k < Pairs; ++k) {
    scaled = (scaled & 0xFFFF'FFFFu) * 100;
    Store_Pair(start + 2 * k, static_cast<std::uint32_t>(scaled >> 32));
  }
  const auto leading = static_cast<std::uint32_t>(leading_scaled >> 32);
  if (leading < 10) {
    start[1] = static_cast<char>('0' + leading);
    return start + 1;
  }
  Store_Pair(start, leading);
  return start;
}

// Writes the decimal digits of `value` so that they end just before `end`;
// returns where they start. Every pair is had from one multiplication, and
// the only branches choose the number of pairs and whether the leading
// one has one digit or two.
inline char* Decimal_Digits_Before(char* end, std::uint32_t value) noexcept {
  // The number of pairs by halving the range: two comparisons for the
  // common sizes, three for the rest.
  if (value < 1000000) {
    if (value >= 10000) return Pairs_Before<3>(end, value);
    return value < 100 ? Pairs_Before<1>(end, value) : Pairs_Before<2>(end, value);
  }
  return value < 100000000 ? Pairs_Before<4>(end, value) : Pairs_Before<5>(end, value);
}

}  // namespace textio
