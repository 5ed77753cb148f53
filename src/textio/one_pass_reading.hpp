// The two buffered readings of a number: End_Of_File and then Get,
// decided together from what the stream's buffer already holds. The word
// number (a short run of separators, then a sign and up to seven digits in
// one eight-byte word) settles the commonest shape with the fewest tests
// and counts the file itself; the one pass settles any token the buffer
// holds whole. The number reader (number_reader.hpp) tries them in that
// order.
#pragma once

#include <cstddef>

#include "textio/general_token.hpp"
#include "textio/get_text.hpp"
#include "textio/plain_decimal.hpp"
#include "textio/separators.hpp"
#include "textio/text_file.hpp"

namespace textio {

// Where the one pass found the token: its bytes, and whether it was a
// plain decimal, converted already; any other token is still to be
// converted (Convert_Token), after the bytes are consumed.
struct Token_In_Buffer {
  const char* start;
  const char* end;
  bool converted;
};

// True when the bytes in [next, end) of `file`'s buffer decide the
// reading: then `at` holds the file's counters counted on through the
// separators and the token, and `item` a plain decimal's value. False when
// they do not; `at` and `token` are then of no use. The record is looked at
// only once two bytes are there, which a caller that has no file to read
// never shows.
[[gnu::always_inline]] inline bool Read_In_One_Pass(const char* next, const char* end, bool page_marks,
                                                    const Text_File* file, Counters& at, Integer& item,
                                                    Token_In_Buffer& token) noexcept {
  if (!Two_Bytes_Say_Not_At_End(next, end, page_marks)) return false;
  at = Counters_Of(*file);
  token.start = Pass_Separators(next, end, page_marks, at);
  if (const char* const after = Parse_Plain_Decimal(token.start, end, item)) {
    // A plain decimal is never empty, so the column it ends at, held, is
    // what Column_After_Token gives.
    at.col += static_cast<std::size_t>(after - token.start);
    token.end = after;
    token.converted = true;
    return true;
  }
  if (const char* const after = General_Token_End(token.start, end)) {
    at.col = Column_After_Token(at.col, static_cast<std::size_t>(after - token.start));
    token.end = after;
    token.converted = false;
    return true;
  }
  return false;
}

// The word number, read where at least Word_Number_Reach bytes are
// buffered from `next` (the caller has made sure): a run of fewer than
// sixteen blanks and line marks, then a byte above the blank that starts
// what Parse_Word_Decimal reads. Where it applies, it gives what the one
// pass gives (such a byte settles End_Of_File as false) and counts the
// file's line and column itself, by plain additions: the caller has made
// sure they are Far_Below_Top for the bytes buffered; the page does not
// move. Null, with nothing changed, for anything else.
inline constexpr std::ptrdiff_t Word_Number_Reach = 16 + Word_Decimal_Reach;

[[gnu::always_inline]] inline const char* Read_Word_Number(const char* next, Text_File& file, Integer& item) noexcept {
  return With_Separators_At(next, [&](const Separator_Run run) -> const char* {
    const char* const token = next + run.length;
    if (run.length == 16 || static_cast<unsigned char>(*token) <= ' ') return nullptr;
    const char* const after = Parse_Word_Decimal(token, item);
    if (after == nullptr) return nullptr;
    // A plain decimal is never empty: the column runs on over it, held.
    Record_Counters_Below_Top at{file};
    Count_Run(run, static_cast<std::size_t>(after - token), at);
    return after;
  });
}

}  // namespace textio
