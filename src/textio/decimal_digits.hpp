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

// Exactly four digits of a value below 10000, leading zeros included.
inline void Store_Four(char* at, std::uint32_t value) noexcept {
  Store_Pair(at, value / 100);
  Store_Pair(at + 2, value % 100);
}

// Writes the decimal digits of `value` so that they end just before `end`;
// returns where they start. Two digits at a time, and a value of nine or
// ten digits as its top one or two and then eight fixed digits in two
// independent halves; every division is by a constant, which the compiler
// turns into a multiply.
inline char* Decimal_Digits_Before(char* end, std::uint32_t value) noexcept {
  if (value >= 100000000) {
    const std::uint32_t low = value % 100000000;
    value /= 100000000;
    end -= 8;
    Store_Four(end, low / 10000);
    Store_Four(end + 4, low % 10000);
  } else {
    while (value >= 100) {
      end -= 2;
      Store_Pair(end, value % 100);
      value /= 100;
    }
  }
  if (value >= 10) {
    end -= 2;
    Store_Pair(end, value);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

}  // namespace textio
