// Gathering a number token and converting it. This is the per-number path:
// it reads byte by byte from the stream's buffer, pushes back at most one
// byte (the one that ends the token, so that the next read sees it), and
// keeps the token in a fixed local buffer.
#include "textio/get_integer.hpp"

#include <cstdio>

#include "textio/byte_stream.hpp"
#include "textio/failure.hpp"
#include "textio/get_text.hpp"
#include "textio/scan_integer.hpp"

namespace textio {
namespace {

struct Token {
  char buffer[Token_Buffer_Length];
  std::size_t length = 0;
  bool too_long = false;  // more characters were gathered than fit
};

bool Is_Blank(char c) noexcept { return c == ' ' || c == '\t'; }
bool Is_Digit(int c) noexcept { return c >= '0' && c <= '9'; }
bool Is_Extended_Digit(int c) noexcept {
  return Is_Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Byte reads while gathering: they know nothing of line or page marks.
int Read_Byte(File_Type file) {
  const int c = getc_unlocked(file->stream);
  if (c == EOF && ferror_unlocked(file->stream)) Raise(Error_Kind::DEVICE_ERROR, "a-tigeau:101");
  return c;
}

void Push_Back(int c, File_Type file) {
  if (c != EOF && std::ungetc(c, file->stream) == EOF) Raise(Error_Kind::DEVICE_ERROR, "a-tigeau:471");
}

void Store_Char(File_Type file, Token& token, int c) noexcept {
  Advance(file->col);
  if (token.length < Token_Buffer_Length) {
    token.buffer[token.length++] = static_cast<char>(c);
  } else {
    token.too_long = true;
  }
}

// Gathers the byte when `fits` says it belongs to the token; otherwise it
// is pushed back. Returns whether it was gathered.
template <class Predicate>
bool Load(File_Type file, Token& token, Predicate fits) {
  const int c = Read_Byte(file);
  if (c != EOF && fits(c)) {
    Store_Char(file, token, c);
    return true;
  }
  Push_Back(c, file);
  return false;
}

// Digits with single underscores between them; `is_digit` picks decimal
// or extended digits. The first byte has already been judged a digit and
// gathered. An underscore is gathered even when no digit follows it.
template <class Digit_Predicate>
void Load_Digit_Run(File_Type file, Token& token, Digit_Predicate is_digit) {
  for (;;) {
    const int c = Read_Byte(file);
    if (c != EOF && is_digit(c)) {
      Store_Char(file, token, c);
    } else if (c == '_') {
      Store_Char(file, token, c);
      if (!Load(file, token, is_digit)) return;
    } else {
      Push_Back(c, file);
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
  char c;
  do Get(file, c);
  while (Is_Blank(c));
  Ungetc(static_cast<unsigned char>(c), file);
  file->col -= 1;
}

void Load_Integer(File_Type file, Token& token) {
  Load_Skip(file);
  Load(file, token, [](int c) { return c == '+' || c == '-'; });
  if (!Load_Digits(file, token)) return;

  const int delimiter = Read_Byte(file);
  if (delimiter == '#' || delimiter == ':') {
    Store_Char(file, token, delimiter);
    Load_Extended_Digits(file, token);
    Load(file, token, [delimiter](int c) { return c == delimiter; });
  } else {
    Push_Back(delimiter, file);
  }

  if (Load(file, token, [](int c) { return c == 'E' || c == 'e'; })) {
    Load(file, token, [](int c) { return c == '+' || c == '-'; });
    Load_Digits(file, token);
  }
}

}  // namespace

void Get(File_Type file, Integer& item) {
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
