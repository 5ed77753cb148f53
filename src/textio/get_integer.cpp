// Gathering a number token and converting it. This is the per-number path:
// it reads byte by byte from the stream's buffer, pushes back at most one
// byte (the one that ends the token, so that the next read sees it), and
// keeps the token in a fixed local buffer.
#include "textio/get_integer.hpp"

#include <cstdint>
#include <cstdio>

#include "textio/byte_stream.hpp"
#include "textio/failure.hpp"
#include "textio/get_text.hpp"
#include "textio/scan_integer.hpp"
#include "textio/stream_access.hpp"

namespace textio {
namespace {

struct Token {
  char buffer[Token_Buffer_Length];
  std::size_t length = 0;
  bool too_long = false;  // more characters were gathered than fit
};

bool Is_Blank(char c) noexcept { return c == ' ' || c == '\t'; }
bool Is_Digit(int c) noexcept { return c >= '0' && c <= '9'; }
bool Is_Extended_Digit(int c) noexcept { return Is_Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Byte reads while gathering: they know nothing of line or page marks.
int Read_Byte(File_Type file) {
  const int c = getc_unlocked(file->stream);
  if (c == EOF && ferror_unlocked(file->stream)) Raise(Error_Kind::DEVICE_ERROR, "a-tigeau:101");
  return c;
}

void Push_Back(int c, File_Type file) {
  if (c != EOF && !Push_Back_Byte(c, file->stream)) Raise(Error_Kind::DEVICE_ERROR, "a-tigeau:471");
}

// The next byte, left in the stream: read and pushed straight back, or,
// when it is already in the buffer, simply looked at, which comes to the
// same thing.
int Peek(File_Type file) {
  const int buffered = Buffered_Byte(file->stream);
  if (buffered != Not_Buffered) return buffered;
  const int c = Read_Byte(file);
  Push_Back(c, file);
  return c;
}

// Takes the byte Peek has just seen; it is in the buffer now.
void Take(File_Type file) noexcept { (void)getc_unlocked(file->stream); }

void Store_Char(File_Type file, Token& token, int c) noexcept {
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
bool Load(File_Type file, Token& token, Predicate fits) {
  const int c = Peek(file);
  if (c == EOF || !fits(c)) return false;
  Take(file);
  Store_Char(file, token, c);
  return true;
}

// Digits with single underscores between them; `is_digit` picks decimal
// or extended digits. The first digit has already been gathered. An
// underscore is gathered even when no digit follows it.
template <class Digit_Predicate>
void Load_Digit_Run(File_Type file, Token& token, Digit_Predicate is_digit) {
  for (;;) {
    const int c = Peek(file);
    if (c == EOF) return;
    if (is_digit(c)) {
      Take(file);
      Store_Char(file, token, c);
    } else if (c == '_') {
      Take(file);
      Store_Char(file, token, c);
      if (!Load(file, token, is_digit)) return;
    } else {
      return;
    }
  }
}

// Returns whether any digit was gathered.
bool Load_Digits(File_Type file, Token& token) {
  if (!Load(file, token, Is_Digit)) return false;
  Load_Digit_Run(file, token, Is_Digit);
  return true;
}

void Load_Extended_Digits(File_Type file, Token& token) {
  if (!Load(file, token, Is_Extended_Digit)) return;
  Load_Digit_Run(file, token, Is_Extended_Digit);
}

void Load_Skip(File_Type file) {
  Check_Read_Status(file);
  // When the next byte is in the buffer and is no separator, Get of one
  // character would return it and it would be pushed straight back: only
  // the pending line mark's (or page mark's) counting remains to be done.
  const Buffered_Bytes bytes = Buffered_Range(file->stream);
  if (bytes.begin != bytes.end) {
    const auto next = static_cast<unsigned char>(*bytes.begin);
    if (!Is_Blank(static_cast<char>(next)) && next != Line_Mark && !Is_Page_Mark(next, file)) {
      Take_Pending_Marks(file);
      return;
    }
  }
  char c;
  do Get(file, c);
  while (Is_Blank(c));
  Ungetc(static_cast<unsigned char>(c), file);
  file->col -= 1;
}

// The usual number, an optional sign and at most nine decimal digits,
// taken straight from the stream's buffer when all of it and the byte after
// it are there. This gathers and converts in one sweep exactly what the
// general path below would, with the same result, the same column and the
// same bytes left; anything else (a longer numeral, an underscore, a based
// part, an exponent, the end of the buffer) goes the general way.
bool Get_Plain_Decimal(File_Type file, Integer& item) noexcept {
  const Buffered_Bytes bytes = Buffered_Range(file->stream);
  const char* next = bytes.begin;
  if (next == bytes.end) return false;
  const bool minus = *next == '-';
  if (*next == '-' || *next == '+') ++next;
  const char* const digits = next;
  // Ten digits at the most are looked at: a tenth means the long way.
  const char* const limit = bytes.end - digits > 10 ? digits + 10 : bytes.end;
  std::uint32_t value = 0;
  while (next != limit && Is_Digit(static_cast<unsigned char>(*next))) {
    value = value * 10 + static_cast<std::uint32_t>(*next - '0');
    ++next;
  }
  const auto count = next - digits;
  if (count == 0 || count > 9 || next == bytes.end) return false;
  const char after = *next;
  if (Is_Digit(static_cast<unsigned char>(after)) || after == '_' || after == '#' || after == ':' || after == 'E' ||
      after == 'e') {
    return false;
  }
  const auto taken = static_cast<std::size_t>(next - bytes.begin);
  Take_Buffered(file->stream, taken);
  Advance(file->col, static_cast<Count>(taken));
  item = minus ? -static_cast<Integer>(value) : static_cast<Integer>(value);
  return true;
}

void Load_Integer(File_Type file, Token& token) {
  Load(file, token, [](int c) { return c == '+' || c == '-'; });
  if (!Load_Digits(file, token)) return;

  const int delimiter = Peek(file);
  if (delimiter == '#' || delimiter == ':') {
    Take(file);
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

void Get(File_Type file, Integer& item) {
  Load_Skip(file);
  if (Get_Plain_Decimal(file, item)) return;
  Token token;
  Load_Integer(file, token);
  std::size_t cursor = 1;
  Integer value = 0;
  try {
    // A token cut down to the buffer could read as a wrong number, so a
    // token longer than the buffer is never converted.
    if (token.too_long) Raise(Error_Kind::CONSTRAINT_ERROR, "explicit raise");
    value = Scan_Integer(token.buffer, cursor, token.length);
  } catch (const Failure&) {
    Raise(Error_Kind::DATA_ERROR, "a-tiinio:69 instantiated at a-inteio:18");
  }
  // Check_End_Of_Field: the conversion must have used the whole token.
  if (cursor <= token.length) Raise(Error_Kind::DATA_ERROR, "a-tigeau:59");
  item = value;
}

}  // namespace textio
