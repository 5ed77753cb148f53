// How reading counts what it passes: the one statement of the rule by
// which Get of one character moves a file's counters (a line mark ends the
// line, a page mark the page, any other byte is one column), and the two
// sets of counters it is applied to. Every reader counts through these:
// Get of one character, Get_Line and the pending marks byte by byte, the
// separator sweep by the byte and by the run (separators.hpp: Count_Run,
// which comes to the same as counting each byte of the run by this rule).
#pragma once

#include <cstddef>
#include <cstdint>

#include "textio/text_file.hpp"

namespace textio {

// The page step, for either set of counters: the next page (held at its
// top), from its first line. The column stays where it was.
template <class Line>
inline void Next_Page(Count& page, Line& line) noexcept {
  Advance(page);
  line = 1;
}

// A file's counters, taken out of the record while a run of bytes is
// counted. The page is held at Count_Last at every step, as it seldom
// moves; the line and column run on in 64 bits, which no buffer can carry
// past their range, and are held at Count_Last when stored, with the same
// result as holding them at every step.
struct Counters {
  Count page;
  std::uint64_t line;
  std::uint64_t col;

  void Add_Lines(unsigned lines) noexcept { line += lines; }
  void Add_Columns(std::size_t columns) noexcept { col += columns; }
  void Set_Column(std::size_t column) noexcept { col = column; }
  void Next_Page() noexcept { textio::Next_Page(page, line); }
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

// The record's own counters, held at their top at every step. What is
// added at once is a run's and a token's few lines and columns, or a
// line's characters held as a Count (To_Count), never past a Count's top.
struct Record_Counters {
  Text_File& file;
  void Add_Lines(unsigned lines) noexcept { Advance(file.line, static_cast<Count>(lines)); }
  void Add_Columns(std::size_t columns) noexcept { Advance(file.col, static_cast<Count>(columns)); }
  void Set_Column(std::size_t column) noexcept { file.col = static_cast<Count>(column); }
  void Next_Page() noexcept { textio::Next_Page(file.page, file.line); }
};

// The record's counters where the reader has made sure that no step can
// reach their top: while fewer bytes are left to read from the buffer than
// the line and the column are below Count_Last, each byte moving either by
// at most one (Far_Below_Top). Plain additions then give what holding
// them gives. Only runs of blanks and line marks are counted so, never a
// page mark.
struct Record_Counters_Below_Top {
  Text_File& file;
  void Add_Lines(unsigned lines) noexcept { file.line += static_cast<Count>(lines); }
  void Add_Columns(std::size_t columns) noexcept { file.col += static_cast<Count>(columns); }
  void Set_Column(std::size_t column) noexcept { file.col = static_cast<Count>(column); }
};

// Whether the counters are so far below their top that reading `bytes`
// more bytes cannot bring the line or the column to it.
inline bool Far_Below_Top(const Text_File& file, std::size_t bytes) noexcept {
  const auto room = static_cast<std::size_t>(Count_Last) - bytes;
  return bytes < static_cast<std::size_t>(Count_Last) && static_cast<std::size_t>(file.line) < room &&
         static_cast<std::size_t>(file.col) < room;
}

// The rule, for one byte passed: a line mark, a page mark (where the file
// has them: see Has_Page_Marks), or any other byte.
template <class Counter_Set>
inline void Count_Line_Mark(Counter_Set& at) noexcept {
  at.Add_Lines(1);
  at.Set_Column(1);
}
template <class Counter_Set>
inline void Count_Page_Mark_Passed(Counter_Set& at) noexcept {
  at.Next_Page();
}
template <class Counter_Set>
inline void Count_Column(Counter_Set& at) noexcept {
  at.Add_Columns(1);
}
// So many bytes that are neither mark, each one column: a line's
// characters, held as a Count.
template <class Counter_Set>
inline void Count_Columns(Counter_Set& at, Count columns) noexcept {
  at.Add_Columns(static_cast<std::size_t>(columns));
}

}  // namespace textio
