// The number syntax as integer Get gathers it, written once: an optional
// sign, decimal digits with single underscores, a based part between '#'
// or ':' delimiters, an exponent mark with an optional sign and digits.
// Gathering only decides which bytes belong to the token; whether they make
// a number is the converter's question (scan_integer.cpp).
//
// It runs over a byte source: the stream itself, a byte at a time, or the
// bytes the stream's buffer already holds. A source offers Peek (the next
// byte, or End_Of_Bytes when there is none) and Accept (that byte belongs to
// the token). Over the buffer, a Peek that finds no byte means the token
// is not decided yet, and the source says so afterwards.
#pragma once

#include <cstddef>

#include "textio/char_classes.hpp"

namespace textio {

inline constexpr int End_Of_Bytes = -1;

// Accepts the next byte when `fits` says it belongs; returns whether it did.
template <class Source, class Predicate>
inline bool Accept_If(Source& source, Predicate fits) {
  const int c = source.Peek();
  if (c == End_Of_Bytes || !fits(c)) return false;
  source.Accept(c);
  return true;
}

// Digits with single underscores between them; `is_digit` picks decimal or
// extended digits. An underscore is accepted even when no digit follows it (the
// converter then refuses the token). Returns whether any digit was accepted.
template <class Source, class Predicate>
inline bool Accept_Digit_Run(Source& source, Predicate is_digit) {
  if (!Accept_If(source, is_digit)) return false;
  for (;;) {
    const int c = source.Peek();
    if (c == End_Of_Bytes) return true;
    if (is_digit(c)) {
      source.Accept(c);
    } else if (Is_Underscore(c)) {
      source.Accept(c);
      if (!Accept_If(source, is_digit)) return true;
    } else {
      return true;
    }
  }
}

template <class Source>
inline void Gather_Literal(Source& source) {
  Accept_If(source, Is_Sign);
  if (!Accept_Digit_Run(source, Is_Digit)) return;
  const int delimiter = source.Peek();
  if (Is_Base_Delimiter(delimiter)) {
    source.Accept(delimiter);
    Accept_Digit_Run(source, Is_Extended_Digit);
    Accept_If(source, [delimiter](int c) { return c == delimiter; });
  }
  if (Accept_If(source, Is_Exponent_Mark)) {
    Accept_If(source, Is_Sign);
    Accept_Digit_Run(source, Is_Digit);
  }
}

// The bytes in [next, end) as a source: taking only moves along them.
class Buffered_Bytes {
 public:
  Buffered_Bytes(const char* next, const char* end) noexcept : next_(next), end_(end) {}

  int Peek() noexcept {
    if (next_ == end_) {
      ran_out_ = true;
      return End_Of_Bytes;
    }
    return static_cast<unsigned char>(*next_);
  }
  void Accept(int) noexcept { ++next_; }

  // Where the token gathered from these bytes ends, or null when gathering
  // had to look past them: the byte that decides is not read yet.
  const char* Token_End() const noexcept { return ran_out_ ? nullptr : next_; }

 private:
  const char* next_;
  const char* const end_;
  bool ran_out_ = false;
};

// Where the token that starts at `next` ends, when [next, end) decides it.
inline const char* Buffered_Token_End(const char* next, const char* end) noexcept {
  Buffered_Bytes bytes(next, end);
  Gather_Literal(bytes);
  return bytes.Token_End();
}

}  // namespace textio
