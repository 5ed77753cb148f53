// Passing over the separators before a number where they lie in the
// stream's buffer, counting them as Get of one character would: the one
// sweep every buffered reading of numbers uses.
#pragma once

#include "textio/char_classes.hpp"
#include "textio/text_file.hpp"

namespace textio {

// A file's counters, taken out of the record while a run of bytes is
// counted.
struct Counters {
  Count page;
  Count line;
  Count col;
};

// Passes over the separators in [next, end) as Get of one character does,
// counting them; returns the first byte that is none, or `end`. A form
// feed is a separator only in a regular file (`regular`).
[[gnu::always_inline]] inline const char* Pass_Separators(const char* next, const char* const end, bool regular,
                                                          Counters& at) noexcept {
  for (; next != end; ++next) {
    const auto c = static_cast<unsigned char>(*next);
    if (c > ' ') break;  // above every separator: the token starts here
    if (Is_Blank(c)) {
      Advance(at.col);
    } else if (c == Line_Mark) {
      Advance(at.line);
      at.col = 1;
    } else if (c == Page_Mark && regular) {
      Count_Page_Mark(at.page, at.line);
    } else {
      break;
    }
  }
  return next;
}

// Get of one character counts the token's first byte before pushing it
// back, and takes the count off again; a column at the top of its range
// therefore comes out one below it. The paths that never read that byte
// make the same adjustment here.
inline void Count_Token_Start(Count& col) noexcept {
  if (col == Count_Last) col = Count_Last - 1;
}

}  // namespace textio
