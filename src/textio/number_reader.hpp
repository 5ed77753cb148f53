// Reading one number after another from one file: End_Of_File, then Get
// when it is false, as a loop over a file's numbers calls them. The reader
// holds what those calls would look up in the record and the stream on
// every number (where reading is, where the buffered bytes end, whether
// the file can be read this way at all) and reloads it only after an
// ordinary call, so a run of plain decimals in the buffer is read with no
// more than the counters looked up. Each number read stores the counters
// back at once, so the record is exact between any two calls. The
// stream's position is stored when the reader hands the stream over: to
// the ordinary call, and when the reader ends (a failure raised past it,
// a conversion's included), which is whenever anything else may next read
// the stream; a fault that ends the run where
// it stands leaves the input's position unstored, which nothing then
// reads.
//
// Reading has three tiers, each deciding only what it can decide exactly
// as the one below it: the word number (a short run of separators, then a
// sign and up to seven digits in one eight-byte word), the one pass (any
// separators and any token the buffer holds whole, its plain decimals
// converted where they lie), and End_Of_File and Get step by step
// (get_integer.cpp), which define the result. Every tier tells separators
// the same way (separators.hpp: With_Separators_At) and counts them by the
// one counting rule (counters.hpp; Count_Run for a whole run), reads a
// plain decimal's sign, digits and end the same way (plain_decimal.hpp:
// Past_Sign, Digits_In_Word_End, Underscored_Digits_End,
// What_Follows_Digits) and converts any other token with Convert_Token.
#pragma once

#include "textio/counters.hpp"
#include "textio/general_token.hpp"
#include "textio/get_integer.hpp"
#include "textio/one_pass_reading.hpp"
#include "textio/separators.hpp"
#include "textio/stream_buffer.hpp"
#include "textio/text_file.hpp"

namespace textio {

class Number_Reader {
 public:
  explicit Number_Reader(File_Handle& file) noexcept : file_(file) { Reload_State(); }
  Number_Reader(const Number_Reader&) = delete;
  Number_Reader& operator=(const Number_Reader&) = delete;
  ~Number_Reader() { Hand_Over(); }

  // End_Of_File (file), and when it is false, Get (file, item): true when
  // a number was read, by the first tier that decides it. While a reader
  // lives, nothing else may read its file, and it must end before the file
  // is closed.
  [[gnu::always_inline]] bool Get_Unless_End_Of_File(Integer& item) {
    if (next_ < word_number_stop_) [[likely]] {
      if (const char* const after = Read_Word_Number(next_, *record_, item)) [[likely]] {
        next_ = after;
        return true;
      }
    }
    Counters at{};
    Token_In_Buffer token{};
    if (Read_In_One_Pass(next_, end_, page_marks_, record_, at, item, token)) {
      // Passed and counted first, so a failed conversion leaves the record
      // (and, once the reader hands the stream over, the stream) where the
      // one-step call would.
      next_ = token.end;
      Store_Counters(at, *record_);
      if (!token.converted) {
        Integer converted = 0;
        Convert_Token(token.start, static_cast<std::size_t>(token.end - token.start), converted);
        item = converted;
      }
      return true;
    }
    // Everything else takes the ordinary call, which may raise; after it
    // the record and the stream are what it left. The reader's own state
    // is never handed to it, so that state can stay in registers.
    Hand_Over();
    Integer read = 0;
    const bool more = Get_Ordinarily(file_, read);
    Reload_State();
    if (more) item = read;
    return more;
  }

 private:
  [[gnu::noinline]] static bool Get_Ordinarily(File_Handle file, Integer& item) {
    return Get_Unless_End_Of_File_Step_By_Step(file, item);
  }

  // Stores the position reached in the stream and lets go of the buffer,
  // as the stream may move on without the reader (an ordinary call that
  // then raises must not be undone). Until Reload_State the reader has no
  // buffer, so every call takes the ordinary path; a reader without one
  // (next_ null) has nothing to store.
  void Hand_Over() noexcept {
    if (next_ != nullptr) buffer_.Consume_Up_To(next_);
    next_ = end_ = word_number_stop_ = nullptr;
  }

  // A file that cannot be read this way (not open for reading, a line
  // mark already taken) is given no buffered bytes, so every call takes
  // the ordinary path.
  void Reload_State() noexcept {
    record_ = file_;
    next_ = end_ = word_number_stop_ = nullptr;
    if (record_ == nullptr || record_->mode != File_Mode::In_File || record_->before_lm) return;
    buffer_ = Stream_Buffer(record_->stream);
    next_ = buffer_.Read_Begin();
    end_ = buffer_.Read_End();
    // Near the counters' top (a file of some two thousand million lines)
    // the word number is not tried: the tiers below hold them there.
    const bool word_number =
        end_ - next_ >= Word_Number_Reach && Far_Below_Top(*record_, static_cast<std::size_t>(end_ - next_));
    word_number_stop_ = word_number ? end_ - (Word_Number_Reach - 1) : next_;
    page_marks_ = Has_Page_Marks(*record_);
  }

  File_Handle& file_;
  Text_File* record_ = nullptr;
  Stream_Buffer buffer_{nullptr};
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  // The word number is tried while the reading stands before this place,
  // Word_Number_Reach - 1 bytes before the end: from any place before it,
  // Word_Number_Reach bytes are buffered. The test is a strict `<`, so
  // that with no buffer at all (every pointer null) it is never tried.
  const char* word_number_stop_ = nullptr;
  bool page_marks_ = false;
};

}  // namespace textio
