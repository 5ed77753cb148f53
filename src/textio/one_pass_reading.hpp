// The one-pass reading: End_Of_File and then Get, decided together from
// what the stream's buffer already holds. Two bytes there settle
// End_Of_File as false, and the separators after them and the token after
// those end inside the buffer. The number reader reads this way (and so
// integer Get's one-step entry, which is a reader made for one number); it
// then consumes the bytes and stores the counters. Before it, the reader
// tries the usual number, which settles the commonest shape with the
// fewest tests and counts the file itself.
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
  token.start = Pass_Separators_Before_Token(next, end, page_marks, at);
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

// The usual number, read where at least Usual_Reach bytes are buffered
// from `next` (the caller has made sure): a run of fewer than sixteen
// blanks and line marks, then a byte above the blank that starts what
// Parse_Short_Plain_Decimal reads. Where it applies, it gives what the one
// pass gives (such a byte settles End_Of_File as false) and counts the
// file's line and column itself; the page does not move. Null, with
// nothing changed, for anything else. The commonest runs, one line mark
// or one blank, are told from two bytes.
inline constexpr std::ptrdiff_t Usual_Reach = 16 + Short_Reach;

[[gnu::always_inline]] inline const char* Read_Usual_Number(const char* next, Text_File& file, Integer& item) noexcept {
  const auto first = static_cast<unsigned char>(next[0]);
  const bool line_mark = first == Line_Mark;
  if (static_cast<unsigned char>(next[1]) > ' ' && (line_mark || first == ' ')) [[likely]] {
    const char* const after = Parse_Short_Plain_Decimal(next + 1, item);
    if (after == nullptr) return nullptr;
    // After a line mark the token starts at column 1; after a blank, one
    // column on. Either way the column runs on over the token.
    const auto length = static_cast<Count>(after - next);
    if (line_mark) {
      Advance(file.line);
      file.col = length;
    } else {
      Advance(file.col, length);
    }
    return after;
  }
  const Separator_Run run = Leading_Separators(next);
  const char* const token = next + run.length;
  if (run.length == 16 || static_cast<unsigned char>(*token) <= ' ') return nullptr;
  const char* const after = Parse_Short_Plain_Decimal(token, item);
  if (after == nullptr) return nullptr;
  const auto length = static_cast<Count>(after - token);
  if (run.line_marks == 0) {
    Advance(file.col, static_cast<Count>(run.length) + length);
  } else {
    Advance(file.line, static_cast<Count>(Lines_In_Run(run)));
    file.col = static_cast<Count>(Column_After_Run(run)) + length;
  }
  return after;
}

}  // namespace textio
