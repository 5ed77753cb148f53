// Gathering a number token and converting it. This is the per-number path:
// it reads byte by byte from the stream's buffer, pushes back at most one
// byte (the one that ends the token, so that the next read sees it), and
// keeps the token in a fixed local buffer.
#include "textio/get_integer.hpp"

#include <cstdint>
#include <cstdio>

#include "textio/byte_stream.hpp"
#include "textio/char_classes.hpp"
#include "textio/get_text.hpp"
#include "textio/messages.hpp"
#include "textio/scan_integer.hpp"
#include "textio/stream_buffer.hpp"

namespace textio {
namespace {

struct Token {
  char buffer[Token_Buffer_Length];
  std::size_t length = 0;
  bool too_long = false;  // more characters were gathered than fit
};

// Gathering reads bytes with the messages of number reading; they know
// nothing of line or page marks.
int Peek(File_Handle file) { return Nextc(file, Number_Read_Messages); }

// Takes the byte Peek has just seen; it is in the buffer now.
void Take_Peeked(File_Handle file) noexcept { (void)getc_unlocked(file->stream); }

void Store_Char(File_Handle file, Token& token, int c) noexcept {
  Advance(file->col);
  if (token.length < Token_Buffer_Length) {
    token.buffer[token.length++] = static_cast<char>(c);
  } else {
    token.too_long = true;
  }
}

// Gathers the next byte when `fits` says it belongs to the token; otherwise
// leaves it. Returns whether it was gathered.
template <class Predicate>
bool Load(File_Handle file, Token& token, Predicate fits) {
  const int c = Peek(file);
  if (c == EOF || !fits(c)) return false;
  Take_Peeked(file);
  Store_Char(file, token, c);
  return true;
}

// Digits with single underscores between them; `is_digit` picks decimal
// or extended digits. An underscore is gathered even when no digit
// follows it. Returns whether any digit was gathered.
template <class Digit_Predicate>
bool Load_Digit_Run(File_Handle file, Token& token, Digit_Predicate is_digit) {
  if (!Load(file, token, is_digit)) return false;
  for (;;) {
    const int c = Peek(file);
    if (c == EOF) return true;
    if (is_digit(c)) {
      Take_Peeked(file);
      Store_Char(file, token, c);
    } else if (c == '_') {
      Take_Peeked(file);
      Store_Char(file, token, c);
      if (!Load(file, token, is_digit)) return true;
    } else {
      return true;
    }
  }
}

bool Load_Digits(File_Handle file, Token& token) { return Load_Digit_Run(file, token, Is_Digit); }

void Load_Extended_Digits(File_Handle file, Token& token) { Load_Digit_Run(file, token, Is_Extended_Digit); }

void Load_Skip(File_Handle file) {
  Check_Read_Status(file);
  // When the next byte is in the buffer and is no separator, Get of one
  // character would return it and it would be pushed straight back: only
  // the pending line mark's (or page mark's) counting remains to be done.
  const Stream_Buffer buffer(file->stream);
  if (buffer.Read_Begin() != buffer.Read_End()) {
    const auto next = static_cast<unsigned char>(*buffer.Read_Begin());
    if (!Is_Blank(next) && next != Line_Mark && !Is_Page_Mark(next, *file)) {
      Take_Pending_Marks(file);
      return;
    }
  }
  char c;
  do Get(file, c);
  while (Is_Blank(c));
  Ungetc(static_cast<unsigned char>(c), file, Text_Read_Messages);
  file->col -= 1;
}

// The usual number, an optional sign and at most nine decimal digits,
// taken straight from the stream's buffer when all of it and the byte after
// it are there. This gathers and converts in one sweep exactly what the
// general path below would, with the same result, the same column and the
// same bytes left; anything else (a longer numeral, an underscore, a based
// part, an exponent, the end of the buffer) goes the general way.
bool Get_Plain_Decimal(File_Handle file, Integer& item) noexcept {
  Stream_Buffer buffer(file->stream);
  const char* const begin = buffer.Read_Begin();
  const char* const end = buffer.Read_End();
  const char* next = begin;
  if (next == end) return false;
  const bool minus = *next == '-';
  if (*next == '-' || *next == '+') ++next;
  const char* const digits = next;
  // Ten digits at the most are looked at: a tenth means the long way.
  const char* const limit = end - digits > 10 ? digits + 10 : end;
  std::uint32_t value = 0;
  while (next != limit && Is_Digit(static_cast<unsigned char>(*next))) {
    value = value * 10 + static_cast<std::uint32_t>(*next - '0');
    ++next;
  }
  const auto count = next - digits;
  if (count == 0 || count > 9 || next == end) return false;
  const char after = *next;
  if (Is_Digit(static_cast<unsigned char>(after)) || after == '_' || after == '#' || after == ':' || after == 'E' ||
      after == 'e') {
    return false;
  }
  const auto taken = static_cast<std::size_t>(next - begin);
  buffer.Take(taken);
  Advance(file->col, static_cast<Count>(taken));
  item = minus ? -static_cast<Integer>(value) : static_cast<Integer>(value);
  return true;
}

void Load_Integer(File_Handle file, Token& token) {
  Load(file, token, [](int c) { return c == '+' || c == '-'; });
  if (!Load_Digits(file, token)) return;

  const int delimiter = Peek(file);
  if (delimiter == '#' || delimiter == ':') {
    Take_Peeked(file);
    Store_Char(file, token, delimiter);
    Load_Extended_Digits(file, token);
    Load(file, token, [delimiter](int c) { return c == delimiter; });
  }

  if (Load(file, token, [](int c) { return c == 'E' || c == 'e'; })) {
    Load(file, token, [](int c) { return c == '+' || c == '-'; });
    Load_Digits(file, token);
  }
}

}  // namespace

void Get(File_Handle file, Integer& item) {
  Load_Skip(file);
  if (Get_Plain_Decimal(file, item)) return;
  Token token;
  Load_Integer(file, token);
  // A token cut down to the buffer could read as a wrong number, so a
  // token longer than the buffer is never converted.
  if (token.too_long) Raise(messages::Not_A_Number);
  std::size_t cursor = 1;
  Integer value = 0;
  try {
    value = Scan_Integer(token.buffer, cursor, token.length);
  } catch (const Failure&) {
    Raise(messages::Not_A_Number);
  }
  // Check_End_Of_Field: the conversion must have used the whole token.
  if (cursor <= token.length) Raise(messages::Number_Followed_By_More);
  item = value;
}

}  // namespace textio
