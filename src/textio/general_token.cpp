// The general token's two steps, shared by integer Get and the number
// reader: where a token that is no plain decimal ends in the buffer, and
// the conversion of a gathered token.
#include "textio/general_token.hpp"

#include <cstdint>

#include "textio/char_classes.hpp"
#include "textio/literal_gatherer.hpp"
#include "textio/messages.hpp"
#include "textio/plain_decimal.hpp"
#include "textio/scan_integer.hpp"

namespace textio {
namespace {

// The based literal in its plainest form, the whole token: an optional
// sign, a base of one or two decimal digits from 2 to 16, '#' or ':',
// extended digits below the base, and the same delimiter as the last byte;
// no underscore and no exponent. Its value, when it is an Integer, exactly
// as the full scan gives it; false for anything else, which the full scan
// then judges. Based numbers are common enough in some inputs that the
// full scan's generality shows.
bool Convert_Plain_Based(const char* text, std::size_t length, Integer& item) noexcept {
  if (length < 4) return false;
  const char* const last = text + length - 1;
  bool minus = false;
  const char* next = Past_Sign(text, minus);
  if (!Is_Digit(*next)) return false;
  std::uint32_t base = static_cast<std::uint32_t>(*next++ - '0');
  if (Is_Digit(*next)) base = base * 10 + static_cast<std::uint32_t>(*next++ - '0');
  const char delimiter = *next++;
  if (base < 2 || base > 16 || !Is_Base_Delimiter(delimiter) || *last != delimiter || next >= last) return false;
  std::uint64_t magnitude = 0;
  for (; next != last; ++next) {
    const int digit = Extended_Digit_Value(static_cast<unsigned char>(*next));
    if (digit < 0 || static_cast<std::uint32_t>(digit) >= base) return false;
    magnitude = magnitude * base + static_cast<std::uint32_t>(digit);
    if (magnitude > std::uint64_t{1} << 31) return false;
  }
  if (magnitude == std::uint64_t{1} << 31) {
    if (!minus) return false;
    item = INT32_MIN;
    return true;
  }
  const auto value = static_cast<Integer>(magnitude);
  item = minus ? -value : value;
  return true;
}

}  // namespace

// The conversion of a gathered token, and the check that it used all of it.
[[gnu::noinline]] void Convert_Token(const char* text, std::size_t length, Integer& item) {
  if (Convert_Plain_Based(text, length, item)) return;
  std::size_t cursor = 1;
  Integer value = 0;
  if (!Scan_Integer(text, cursor, length, value)) Raise(messages::Not_A_Number);
  // Check_End_Of_Field: the conversion must have used the whole token.
  if (cursor <= length) Raise(messages::Number_Followed_By_More);
  item = value;
}

// Where a token that is no plain decimal ends, when the buffer decides it
// and it fits the token buffer; null otherwise.
[[gnu::noinline]] const char* General_Token_End(const char* next, const char* end) noexcept {
  const char* const token_end = Buffered_Token_End(next, end);
  if (token_end == nullptr || static_cast<std::size_t>(token_end - next) > Token_Buffer_Length) return nullptr;
  return token_end;
}

}  // namespace textio
