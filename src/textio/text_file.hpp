// The text file record: one per open file, over one buffered stdio stream,
// with the line, column and page counters and the reading state. A file
// handle points at a record; the null handle is a file that is not open.
// The counters saturate at their largest value instead of wrapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "host_line_end.hpp"
#include "textio/host_files.hpp"

namespace textio {

// 0 .. 2147483647.
using Count = std::int32_t;
inline constexpr Count Count_Last = 2147483647;

using Integer = std::int32_t;
using Field = int;        // 0 .. 255
using Number_Base = int;  // 2 .. 16

// The numbering leaves 1 out: it is the read-write mode, which text files
// do not offer.
enum class File_Mode : std::uint8_t { In_File = 0, Out_File = 2, Append_File = 3 };
enum class Shared_Status : std::uint8_t { Yes = 0, No = 1, None = 2 };

inline constexpr int Line_Mark = '\n';
inline constexpr int Page_Mark = '\f';

struct Text_File {
  std::FILE* stream;
  const char* name;  // full name; "*stdin", "*stdout", "*stderr" for the standard files
  std::size_t name_length;
  const char* form;  // folded to lower case
  std::size_t form_length;
  File_Mode mode;
  bool is_regular_file;
  bool is_system_file;
  // The layer handles this file's line ends itself, its stream taking the
  // bytes as they are: it stores them (Stored_Line_End) in a file it
  // writes, and reads them back (block_as_text.hpp) in one it reads. Else
  // the stream is the host's text stream, and a line end is handed to it,
  // and read from it, as the line mark.
  bool own_line_ends;
  Shared_Status shared_status;
  Text_File* next;
  Text_File* prev;
  Count page;
  Count line;
  Count col;
  Count line_length;  // 0: lines are unbounded
  bool before_lm;
  bool before_lm_pm;
  // The file, or one opened "shared" over its stream, has met an
  // end-of-file mark before its last byte, which is (or was) handed over
  // as a character: nothing after it is read (see Byte_At_Buffer_End).
  bool ended_at_end_mark;
  // What the stream's descriptor is open on, taken from the descriptor when
  // the file was opened, so that one file reached under two names (a hard
  // link, say) is still recognised as the same file. Not kept for the
  // standard files, which are compared by their own rule.
  File_Identity identity;
  // The buffer Set_Buffer_Size gave the stream, released once the stream
  // is closed, and its size; null and 0 while the stream keeps the host's
  // own.
  char* given_buffer;
  std::size_t given_buffer_size;

  std::string_view Name() const noexcept { return {name, name_length}; }
  std::string_view Form() const noexcept { return {form, form_length}; }
};

using File_Handle = Text_File*;

// How every record begins: page, line and column 1, lines unbounded, no
// reading state, no "shared" parameter and an empty form. The caller fills
// in the rest.
inline Text_File Initial_Record(std::FILE* stream, std::string_view name, File_Mode mode) noexcept {
  Text_File file{};
  file.stream = stream;
  file.name = name.data();
  file.name_length = name.size();
  file.form = "";
  file.mode = mode;
  file.shared_status = Shared_Status::None;
  file.page = 1;
  file.line = 1;
  file.col = 1;
  return file;
}

// The bytes one line end of the file is handed to its stream as.
inline std::string_view Line_End_Of(const Text_File& file) noexcept {
  return file.own_line_ends ? Stored_Line_End : std::string_view("\n", 1);
}

// A byte 12 is a page mark only in a regular file; elsewhere it is text.
// This is the one statement of that rule: the readers that carry the
// answer along (`page_marks`) take it from Has_Page_Marks.
inline bool Has_Page_Marks(const Text_File& file) noexcept { return file.is_regular_file; }
inline bool Is_Page_Mark(int c, bool page_marks) noexcept { return c == Page_Mark && page_marks; }
inline bool Is_Page_Mark(int c, const Text_File& file) noexcept { return Is_Page_Mark(c, Has_Page_Marks(file)); }

// Counters never go past Count_Last: a file with more lines or longer lines
// than that keeps working, its counter simply stays at the top.
inline void Advance(Count& counter, Count by) noexcept {
  // Both are at most 2^31 - 1, so the unsigned sum cannot wrap.
  const std::uint32_t sum = static_cast<std::uint32_t>(counter) + static_cast<std::uint32_t>(by);
  counter = sum < static_cast<std::uint32_t>(Count_Last) ? static_cast<Count>(sum) : Count_Last;
}
inline void Advance(Count& counter) noexcept {
  // A counter is never negative: below the top, its difference from the
  // top is negative, whose sign bit is the step.
  counter += static_cast<Count>(static_cast<std::uint32_t>(counter - Count_Last) >> 31);
}

// A length as a Count, held at Count_Last.
inline Count To_Count(std::size_t length) noexcept {
  return length < static_cast<std::size_t>(Count_Last) ? static_cast<Count>(length) : Count_Last;
}

}  // namespace textio
