// The integer literal conversion: sign, decimal digits with single
// underscores, a based part between '#' or ':' delimiters, an exponent
// that never takes a minus sign, and the Integer range. The magnitude is
// kept in 32 unsigned bits; going past them sets an overflow flag that
// fails the scan at its end, so no wrapped value is ever accepted.
//
// It walks the syntax a second time, after the gatherer, because it judges
// what the gatherer only collects: it may stop early (an abandoned based
// part), and it must refuse what the gatherer lets through.
#include "textio/scan_integer.hpp"

#include <cstdint>

#include "textio/char_classes.hpp"

namespace textio {
namespace {

constexpr std::uint32_t Max_Magnitude = 0xFFFF'FFFFu;
// An exponent grows only while one more digit cannot take it past the
// Integer range (2147483647 div 10, less one): after that its digits are
// passed over, so a huge exponent saturates instead of failing.
constexpr std::uint32_t Exponent_Saturation = 214748363;

// A position that no token has: positions count from 1.
constexpr std::size_t No_Position = 0;

// magnitude * base + digit, or the overflow flag when it would not fit.
void Accumulate(std::uint32_t& magnitude, std::uint32_t base, std::uint32_t digit, bool& overflow) noexcept {
  const std::uint64_t next = std::uint64_t{magnitude} * base + digit;
  if (next > Max_Magnitude) {
    overflow = true;
  } else {
    magnitude = static_cast<std::uint32_t>(next);
  }
}

// Decimal digits with single underscores between them, from position p,
// which holds a digit, up to the first other character or past `last`;
// each digit's value goes to `add`. Returns the position after them, or
// No_Position when an underscore is followed by no digit.
template <class At, class Add>
std::size_t Scan_Digit_Run(At at, std::size_t p, std::size_t last, Add add) {
  for (; p <= last; ++p) {
    char c = at(p);
    if (Is_Underscore(c)) {
      if (++p > last || !Is_Digit(at(p))) return No_Position;
      c = at(p);
    } else if (!Is_Digit(c)) {
      break;
    }
    add(static_cast<std::uint32_t>(c - '0'));
  }
  return p;
}

}  // namespace

bool Scan_Integer(const char* buffer, std::size_t& cursor, std::size_t last, Integer& value) {
  // 1-based positions, as the token buffer counts them.
  auto at = [buffer](std::size_t position) { return buffer[position - 1]; };
  std::size_t p = cursor;

  // Leading spaces, then the sign. The spaces are the conversion's own
  // rule, kept though no token integer Get gathers begins with one.
  if (p > last) return false;
  while (at(p) == ' ') {
    if (++p > last) return false;
  }
  bool minus = false;
  if (Is_Sign(at(p))) {
    minus = at(p) == '-';
    if (++p > last) return false;
  }

  // Decimal digits.
  if (!Is_Digit(at(p))) return false;
  bool overflow = false;
  std::uint32_t magnitude = 0;
  p = Scan_Digit_Run(at, p, last, [&](std::uint32_t digit) {
    if (!overflow) Accumulate(magnitude, 10, digit, overflow);
  });
  if (p == No_Position) return false;

  // Based part. The overflow flag it sets (a base outside 2 .. 16, a digit
  // not below the base, a value past 32 bits) stays set even when the based
  // part is abandoned.
  std::uint32_t base = 10;
  if (p < last && Is_Base_Delimiter(at(p))) {
    const char delimiter = at(p);
    const std::size_t delimiter_position = p;
    const std::uint32_t number_before = magnitude;
    base = magnitude;
    if (base < 2 || base > 16) {
      overflow = true;
      base = 16;
    }
    magnitude = 0;
    ++p;
    for (;;) {
      const int digit = Extended_Digit_Value(at(p));
      if (digit < 0) {
        // Abandoned: the literal is the number before the delimiter.
        magnitude = number_before;
        base = 10;
        p = delimiter_position;
        break;
      }
      if (static_cast<std::uint32_t>(digit) >= base) {
        overflow = true;
      } else if (!overflow) {
        Accumulate(magnitude, base, static_cast<std::uint32_t>(digit), overflow);
      }
      if (++p > last) return false;
      if (at(p) == delimiter) {
        ++p;
        break;
      }
      if (Is_Underscore(at(p))) {
        if (++p > last || Extended_Digit_Value(at(p)) < 0) return false;
      }
    }
  }

  // Exponent.
  std::uint32_t exponent = 0;
  if (p < last && Is_Exponent_Mark(at(p))) {
    std::size_t q = p + 1;
    bool has_exponent = true;
    if (at(q) == '+') {
      if (++q > last) has_exponent = false;
    } else if (at(q) == '-') {
      has_exponent = false;
    }
    if (has_exponent && Is_Digit(at(q))) {
      p = Scan_Digit_Run(at, q, last, [&](std::uint32_t digit) {
        if (exponent <= Exponent_Saturation) exponent = exponent * 10 + digit;
      });
      if (p == No_Position) return false;
    }
  }

  // Scaling: with a non-zero magnitude at most 32 rounds before it fails.
  if (exponent > 0 && magnitude != 0) {
    for (std::uint32_t round = 0; round < exponent; ++round) {
      if (magnitude > Max_Magnitude / base) return false;
      magnitude *= base;
    }
  }

  if (overflow) return false;
  if (magnitude <= 2147483647u) {
    value = minus ? -static_cast<Integer>(magnitude) : static_cast<Integer>(magnitude);
  } else if (minus && magnitude == 2147483648u) {
    value = INT32_MIN;
  } else {
    return false;
  }
  cursor = p;
  return true;
}

}  // namespace textio
