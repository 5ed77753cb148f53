// Writing one row after another to one file: Put_Row, as a loop over a
// table calls it. The one fast path of writing rows: a row goes straight
// into the output buffer only when nothing about it can differ from the
// three calls (the file open for writing with lines unbounded, the base
// 10, its line end the stored one, the row one image, room for all of it,
// so no flush falls inside);
// every other row takes the three calls. The writer holds what it would
// otherwise look up in the record and the stream on every row (where the
// buffer's room begins and ends, whether the file takes such rows at all)
// and looks again only after the three calls, so a run of rows goes into
// the buffer without looking at either. Each row written is committed to
// the stream and counted in the record at once: the record and the stream
// are exact between any two calls, whatever is raised or ends the run.
#pragma once

#include "textio/put_integer.hpp"
#include "textio/put_row.hpp"
#include "textio/row_image.hpp"
#include "textio/stream_buffer.hpp"
#include "textio/text_file.hpp"

namespace textio {

class Row_Writer {
 public:
  explicit Row_Writer(File_Handle& file) noexcept : file_(file) { Reload_State(); }

  // Put_Row (file, first, first_width, second, second_width). While a
  // writer lives, nothing else may write its file or change its line
  // length or the default base.
  [[gnu::always_inline]] void Put_Row(Integer first, Field first_width, Integer second, Field second_width) {
    if (room_ < room_stop_ && Row_Image_Fits(first, first_width, second, second_width)) [[likely]] {
      room_ += Store_Row_Image(room_, first, first_width, second, second_width);
      buffer_.Commit_Up_To(room_);
      // The line is far below its top while there is room, and the column
      // 1 before the row as after it (Reload_State).
      ++record_->line;
      return;
    }
    // Everything else takes the ordinary call, which may flush or raise;
    // after it the record and the stream are what it left. The writer's
    // own state is never handed to it, so that state can stay in
    // registers.
    Put_Ordinarily(file_, first, first_width, second, second_width);
    Reload_State();
  }

 private:
  [[gnu::noinline]] static void Put_Ordinarily(File_Handle file, Integer first, Field first_width, Integer second,
                                               Field second_width) {
    Put_Row_Step_By_Step(file, first, first_width, second, second_width);
  }

  // A file that does not take rows built in the buffer (not open for
  // writing, lines bounded, another base, a stream written a byte or a
  // line at a time) is given no room, so every row takes the ordinary
  // path; so is one whose line has begun, whose first row then ends it.
  void Reload_State() noexcept {
    record_ = file_;
    room_ = room_stop_ = nullptr;
    if (record_ == nullptr || record_->mode == File_Mode::In_File || record_->line_length != 0 || record_->col != 1 ||
        Default_Base != 10) {
      return;
    }
    // A row image ends with the stored line end: a file whose line end is
    // another takes the three calls.
    if (Line_End_Of(*record_) != Stored_Line_End) return;
    buffer_ = Stream_Buffer(record_->stream);
    // Each row in the room is at least one byte, so a line this far below
    // its top cannot reach it before the room is used up; a file nearer
    // takes the three calls, which hold it there.
    const std::size_t room = buffer_.Write_Room();
    if (room < Row_Block || static_cast<std::size_t>(Count_Last - record_->line) <= room) return;
    room_ = buffer_.Room_Begin();
    room_stop_ = buffer_.Room_End() - (Row_Block - 1);
  }

  File_Handle& file_;
  Text_File* record_ = nullptr;
  Stream_Buffer buffer_{nullptr};
  char* room_ = nullptr;
  // Rows are built while the room begins before this place, Row_Block - 1
  // bytes before its end: from any place before it, Row_Block bytes of
  // room are left. The test is a strict `<`, so that with no room at all
  // (both pointers null) no row is ever built in the buffer.
  char* room_stop_ = nullptr;
};

}  // namespace textio
