// Passing over the separators before a number where they lie in the
// stream's buffer, counting them as Get of one character would: the one
// sweep every buffered reading of numbers uses.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textio/char_classes.hpp"
#include "textio/text_file.hpp"

namespace textio {

// A file's counters, taken out of the record while a run of bytes is
// counted. The page is held at Count_Last at every step, as it seldom
// moves; the line and column run on in 64 bits, which no buffer can carry
// past their range, and are held at Count_Last when stored, with the same
// result as holding them at every step.
struct Counters {
  Count page;
  std::uint64_t line;
  std::uint64_t col;
};

// A running count held at Count_Last.
inline Count Held(std::uint64_t count) noexcept {
  return count < static_cast<std::uint64_t>(Count_Last) ? static_cast<Count>(count) : Count_Last;
}

inline Counters Counters_Of(const Text_File& file) noexcept {
  return {file.page, static_cast<std::uint64_t>(file.line), static_cast<std::uint64_t>(file.col)};
}

inline void Store_Counters(const Counters& at, Text_File& file) noexcept {
  file.page = at.page;
  file.line = Held(at.line);
  file.col = Held(at.col);
}

// How the sixteen bytes at `next` begin: how many of them are blanks and
// line marks before the first that is neither (16 when all are), and which
// of those are line marks (bit k for byte k). Where the processor compares
// sixteen bytes at once, three comparisons of all of them; else a byte at
// a time.
struct Separator_Run {
  int length;
  unsigned line_marks;
};

inline Separator_Run Leading_Separators(const char* next) noexcept {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
  const __m128i blanks =
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
  const __m128i line_marks = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(Line_Mark)));
  const auto separators = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(blanks, line_marks)));
  const int length = std::countr_zero(~separators | 0x1'0000u);
  return {length, static_cast<unsigned>(_mm_movemask_epi8(line_marks)) & ((1u << length) - 1)};
#else
  Separator_Run run{0, 0};
  for (; run.length < 16; ++run.length) {
    const auto c = static_cast<unsigned char>(next[run.length]);
    if (c == Line_Mark) {
      run.line_marks |= 1u << run.length;
    } else if (!Is_Blank(c)) {
      break;
    }
  }
  return run;
#endif
}

// A run with line marks, as Get of one character counts it: a line for
// each line mark, and the column 1 after the last one, running on over
// the blanks after it.
inline int Lines_In_Run(const Separator_Run& run) noexcept {
  int lines = 0;
  for (unsigned marks = run.line_marks; marks != 0; marks &= marks - 1) ++lines;
  return lines;
}
inline int Column_After_Run(const Separator_Run& run) noexcept {
  return run.length - (31 - std::countl_zero(run.line_marks));
}

// Passes over the separators in [next, end) as Get of one character does,
// counting them; returns the first byte that is none, or `end`. A form
// feed is a separator only where it is a page mark (`page_marks`: see
// Has_Page_Marks). Blanks and line marks are passed sixteen bytes at a
// time where the buffer has them.
[[gnu::always_inline]] inline const char* Pass_Separators(const char* next, const char* const end, bool page_marks,
                                                          Counters& at) noexcept {
  while (next != end) {
    if (end - next >= 16) {
      const Separator_Run run = Leading_Separators(next);
      if (run.line_marks == 0) {
        at.col += static_cast<std::uint64_t>(run.length);
      } else {
        at.line += static_cast<std::uint64_t>(Lines_In_Run(run));
        at.col = static_cast<std::uint64_t>(Column_After_Run(run));
      }
      next += run.length;
      if (run.length == 16) continue;
    }
    const auto c = static_cast<unsigned char>(*next);
    if (c > ' ') break;  // above every separator: the token starts here
    if (Is_Blank(c)) {
      ++at.col;
      ++next;
    } else if (c == Line_Mark) {
      ++at.line;
      at.col = 1;
      ++next;
    } else if (Is_Page_Mark(c, page_marks)) {
      Advance(at.page);
      at.line = 1;
      ++next;
    } else {
      break;
    }
  }
  return next;
}

// The same where [next, end) holds at least two bytes. The usual case,
// one line mark or one blank and then the token, is settled from those
// two bytes alone.
[[gnu::always_inline]] inline const char* Pass_Separators_Before_Token(const char* next, const char* const end,
                                                                       bool page_marks, Counters& at) noexcept {
  const auto first = static_cast<unsigned char>(next[0]);
  if (static_cast<unsigned char>(next[1]) > ' ') {
    if (first == Line_Mark) {
      ++at.line;
      at.col = 1;
      return next + 1;
    }
    if (first == ' ') {
      ++at.col;
      return next + 1;
    }
  }
  return Pass_Separators(next, end, page_marks, at);
}

// Get of one character counts the token's first byte before pushing it
// back, and takes the count off again; a column at the top of its range
// therefore comes out one below it. The paths that never read that byte
// make the same adjustment here.
inline void Count_Token_Start(Count& col) noexcept {
  if (col == Count_Last) col = Count_Last - 1;
}

// The running column after a token of `length` bytes that starts at
// column `col`: the adjustment above, then the token's bytes.
inline std::uint64_t Column_After_Token(std::uint64_t col, std::size_t length) noexcept {
  return (col < Count_Last - 1 ? col : Count_Last - 1) + length;
}

}  // namespace textio
