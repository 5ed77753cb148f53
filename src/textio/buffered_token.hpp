// Where a token ends, found in the stream's buffer by the same rules by
// which integer Get gathers one byte by byte, so that a token the buffer
// holds whole can be converted where it lies.
#pragma once

#include "textio/char_classes.hpp"

namespace textio {

// Where the token that starts at `next` ends, by the same rules as
// Load_Integer, when that is decided within [next, end); null when the
// gathering would have to look at `end` itself, whose byte is not read yet.
class Buffered_Token {
 public:
  Buffered_Token(const char* next, const char* end) noexcept : next_(next), end_(end) {}

  const char* End() noexcept {
    if (!Known()) return nullptr;
    if (*next_ == '+' || *next_ == '-') ++next_;
    bool digits = false;
    if (!Digit_Run(Is_Digit, digits)) return nullptr;
    if (!digits) return next_;
    if (!Known()) return nullptr;
    const char delimiter = *next_;
    if (delimiter == '#' || delimiter == ':') {
      ++next_;
      bool extended = false;
      if (!Digit_Run(Is_Extended_Digit, extended) || !Known()) return nullptr;
      if (*next_ == delimiter) ++next_;
    }
    if (!Known()) return nullptr;
    if (*next_ == 'E' || *next_ == 'e') {
      ++next_;
      if (!Known()) return nullptr;
      if (*next_ == '+' || *next_ == '-') ++next_;
      if (!Digit_Run(Is_Digit, digits)) return nullptr;
    }
    return next_;
  }

 private:
  bool Known() const noexcept { return next_ != end_; }

  // As Load_Digit_Run: digits with single underscores; an underscore is
  // taken even when no digit follows. False when undecided; `any` says
  // whether a digit was taken.
  template <class Digit_Predicate>
  bool Digit_Run(Digit_Predicate is_digit, bool& any) noexcept {
    any = false;
    if (!Known()) return false;
    if (!is_digit(static_cast<unsigned char>(*next_))) return true;
    any = true;
    for (++next_;; ++next_) {
      if (!Known()) return false;
      const auto c = static_cast<unsigned char>(*next_);
      if (is_digit(c)) continue;
      if (c != '_') return true;
      ++next_;
      if (!Known()) return false;
      if (!is_digit(static_cast<unsigned char>(*next_))) return true;
    }
  }

  const char* next_;
  const char* const end_;
};

}  // namespace textio
