// Reading one number after another from one file: End_Of_File, then Get
// when it is false, as a loop over a file's numbers calls them. The reader
// holds what those calls would look up in the record and the stream on
// every number (where reading is, where the buffered bytes end, whether
// the file can be read this way at all) and takes it again only after an
// ordinary call, so a run of plain decimals in the buffer is read with no
// more than the counters looked up. Each number read stores the position
// and the counters back at once: the record and the stream are exact
// between any two calls, whatever is raised or ends the run.
#pragma once

#include "textio/general_token.hpp"
#include "textio/get_integer.hpp"
#include "textio/get_text.hpp"
#include "textio/plain_decimal.hpp"
#include "textio/separators.hpp"
#include "textio/stream_buffer.hpp"
#include "textio/text_file.hpp"

namespace textio {

class Number_Reader {
 public:
  explicit Number_Reader(File_Handle& file) noexcept : file_(file) { Take_State(); }

  // End_Of_File (file), and when it is false, Get (file, item): true when
  // a number was read. The cases decided here are Get_Unless_End_Of_File's
  // own one-pass cases, with the same two-byte rule, separators and token
  // readings. While a reader lives, nothing else may read its file.
  [[gnu::always_inline]] bool Get_Unless_End_Of_File(Integer& item) {
    if (Two_Bytes_Say_Not_At_End(next_, end_, regular_)) {
      Counters at = Counters_Of(*record_);
      const char* const token = Pass_Usual_Separator(at);
      if (const char* const after = Parse_Plain_Decimal(token, end_, item)) {
        // A plain decimal is never empty, so the column it ends at, held,
        // is what Column_After_Token gives.
        at.col += static_cast<std::size_t>(after - token);
        next_ = after;
        buffer_.Take_Up_To(after);
        Store_Counters(at, *record_);
        return true;
      }
      // Any other token the buffer holds whole is taken and converted as
      // Get_Unless_End_Of_File takes it: counted and stored first, so a
      // failed conversion leaves the record where that call would.
      if (const char* const after = General_Token_End(token, end_)) {
        at.col = Column_After_Token(at.col, static_cast<std::size_t>(after - token));
        next_ = after;
        buffer_.Take_Up_To(after);
        Store_Counters(at, *record_);
        Integer converted = 0;
        Convert_Token(token, static_cast<std::size_t>(after - token), converted);
        item = converted;
        return true;
      }
    }
    // Everything else takes the ordinary call, which may raise; after it
    // the record and the stream are what it left. The reader's own state
    // is never handed to it, so that state can stay in registers.
    Integer read = 0;
    const bool more = Get_Ordinarily(file_, read);
    Take_State();
    if (more) item = read;
    return more;
  }

 private:
  // The separators before the next token, which starts inside the buffer
  // (the two bytes there are known to exist). The usual case, one line
  // mark or one blank and then the token, is settled from those two bytes
  // alone; every other is passed over by the general sweep.
  [[gnu::always_inline]] const char* Pass_Usual_Separator(Counters& at) const noexcept {
    const auto first = static_cast<unsigned char>(next_[0]);
    if (static_cast<unsigned char>(next_[1]) > ' ') {
      if (first == Line_Mark) {
        ++at.line;
        at.col = 1;
        return next_ + 1;
      }
      if (first == ' ') {
        ++at.col;
        return next_ + 1;
      }
    }
    return Pass_Separators(next_, end_, regular_, at);
  }

  [[gnu::noinline]] static bool Get_Ordinarily(File_Handle file, Integer& item) {
    return textio::Get_Unless_End_Of_File(file, item);
  }

  // A file that cannot be read this way (not open for reading, a line
  // mark already taken) is given no buffered bytes, so every call takes
  // the ordinary path.
  void Take_State() noexcept {
    record_ = file_;
    next_ = end_ = nullptr;
    if (record_ == nullptr || record_->mode != File_Mode::In_File || record_->before_lm) return;
    buffer_ = Stream_Buffer(record_->stream);
    next_ = buffer_.Read_Begin();
    end_ = buffer_.Read_End();
    regular_ = record_->is_regular_file;
  }

  File_Handle& file_;
  Text_File* record_ = nullptr;
  Stream_Buffer buffer_{nullptr};
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  bool regular_ = false;
};

}  // namespace textio
