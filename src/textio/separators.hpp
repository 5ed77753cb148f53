// Passing over the separators before a number where they lie in the
// stream's buffer, counting them as Get of one character would. Every
// path that reads separators from the buffer tells a run with
// With_Separators_At and counts it with Count_Run, the rule of
// counters.hpp applied to a whole run at once; Pass_Separators is the
// sweep over as many runs and page marks as the buffer holds, counting
// whatever is left byte by byte by that rule itself.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textio/char_classes.hpp"
#include "textio/counters.hpp"
#include "textio/text_file.hpp"

namespace textio {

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

// Tells the run of separators at `next`, where sixteen bytes can be read,
// and hands it to `then`: the commonest runs, one line mark or one blank
// before a token, told from two bytes and handed over as constants, so
// that what `then` makes of them is worked out when it is compiled; any
// other by Leading_Separators.
template <class Then>
[[gnu::always_inline]] inline auto With_Separators_At(const char* next, Then&& then) {
  const auto first = static_cast<unsigned char>(next[0]);
  if (static_cast<unsigned char>(next[1]) > ' ') [[likely]] {
    if (first == Line_Mark) return then(Separator_Run{1, 1u});
    if (first == ' ') return then(Separator_Run{1, 0u});
  }
  return then(Leading_Separators(next));
}

// The line marks in a run. Not std::popcount: without the processor's
// population-count instruction, which the baseline x86-64 set lacks, that
// is a dozen instructions, while a run holds one or two line marks.
inline unsigned Lines_In_Run(unsigned line_marks) noexcept {
  unsigned lines = 0;
  for (; line_marks != 0; line_marks &= line_marks - 1) ++lines;
  return lines;
}

// Counts a run as Get of one character counts it, and then `more_columns`
// (a token's bytes, say): what Count_Line_Mark and Count_Column give byte
// by byte, worked out for the whole run: a line for each line mark, and
// the column 1 after the last one, running on over the blanks after it;
// without line marks, the column runs on over the whole run. Every path
// that reads a run from the buffer counts it here.
template <class Counter_Set>
[[gnu::always_inline]] inline void Count_Run(const Separator_Run& run, std::size_t more_columns,
                                             Counter_Set& at) noexcept {
  if (run.line_marks == 0) {
    at.Add_Columns(static_cast<std::size_t>(run.length) + more_columns);
  } else {
    at.Add_Lines(Lines_In_Run(run.line_marks));
    // At most sixteen columns, and a token's few: no counter's top is near.
    at.Set_Column(static_cast<std::size_t>(run.length - (31 - std::countl_zero(run.line_marks))) + more_columns);
  }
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
      const int length = With_Separators_At(next, [&at](const Separator_Run run) {
        Count_Run(run, 0, at);
        return run.length;
      });
      next += length;
      if (length == 16) continue;
    }
    const auto c = static_cast<unsigned char>(*next);
    if (c > ' ') break;  // above every separator: the token starts here
    if (Is_Blank(c)) {
      Count_Column(at);
    } else if (c == Line_Mark) {
      Count_Line_Mark(at);
    } else if (Is_Page_Mark(c, page_marks)) {
      Count_Page_Mark_Passed(at);
    } else {
      break;
    }
    ++next;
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

// The running column after a token of `length` bytes that starts at
// column `col`: the adjustment above, then the token's bytes.
inline std::uint64_t Column_After_Token(std::uint64_t col, std::size_t length) noexcept {
  return (col < Count_Last - 1 ? col : Count_Last - 1) + length;
}

}  // namespace textio
