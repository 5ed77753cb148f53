// The general token's two steps, shared by integer Get and the number
// reader: where a token that is no plain decimal ends in the buffer, and
// the conversion of a gathered token.
#include "textio/general_token.hpp"

#include "textio/literal_gatherer.hpp"
#include "textio/messages.hpp"
#include "textio/scan_integer.hpp"

namespace textio {

// The conversion of a gathered token, and the check that it used all of it.
[[gnu::noinline]] void Convert_Token(const char* text, std::size_t length, Integer& item) {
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
