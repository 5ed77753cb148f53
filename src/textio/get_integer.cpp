// Integer Get: passing over separators, gathering a token and converting
// it. The step-by-step path reads byte by byte, pushes back at most one
// byte (the one that ends the token, so that the next read sees it), and
// keeps the token in a fixed local buffer. The shortcuts take the same
// decisions on what the stream's buffer already holds: End_Of_File and the
// separators in one pass, a plain decimal converted where it lies, any
// other token converted in place when the buffer holds all of it.
#include "textio/get_integer.hpp"

#include <cstdint>
#include <cstdio>

#include "textio/buffered_token.hpp"
#include "textio/byte_stream.hpp"
#include "textio/char_classes.hpp"
#include "textio/get_text.hpp"
#include "textio/messages.hpp"
#include "textio/plain_decimal.hpp"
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

// Load_Skip reads the token's first byte with Get of one character, which
// counts it, and takes the count off again when it pushes the byte back. A
// column at the top of its range therefore comes out one below it; the
// shortcuts that never read that byte do the same.
void Count_Token_Start(Count& col) noexcept {
  if (col == Count_Last) col = Count_Last - 1;
}

// A file's counters, taken out of the record while a run of bytes is
// counted.
struct Counters {
  Count page;
  Count line;
  Count col;
};

// Takes n bytes from the buffer and puts the counters that counted them
// back into the record.
inline void Take_Counted(Stream_Buffer& buffer, std::size_t n, const Counters& at, Text_File& file) noexcept {
  buffer.Take(n);
  file.page = at.page;
  file.line = at.line;
  file.col = at.col;
}

// Passes over the separators in [next, end) as Get of one character does,
// counting them; returns the first byte that is none, or `end`.
[[gnu::always_inline]] inline const char* Pass_Separators(const char* next, const char* const end,
                                                          const Text_File& file, Counters& at) noexcept {
  for (; next != end; ++next) {
    const auto c = static_cast<unsigned char>(*next);
    if (c > ' ') break;  // above every separator: the token starts here
    if (Is_Blank(c)) {
      Advance(at.col);
    } else if (c == Line_Mark) {
      Advance(at.line);
      at.col = 1;
    } else if (Is_Page_Mark(c, file)) {
      Count_Page_Mark(at.page, at.line);
    } else {
      break;
    }
  }
  return next;
}

void Load_Skip(File_Handle file) {
  Check_Read_Status(file);
  Take_Pending_Marks(file);
  // The separators already in the buffer are passed and counted in one
  // sweep; when the token starts among them, that is all Get of one
  // character would have done before pushing its first byte back.
  Stream_Buffer buffer(file->stream);
  const char* const begin = buffer.Read_Begin();
  const char* const end = buffer.Read_End();
  Counters at{file->page, file->line, file->col};
  const char* const next = Pass_Separators(begin, end, *file, at);
  Take_Counted(buffer, static_cast<std::size_t>(next - begin), at, *file);
  if (next != end) {
    Count_Token_Start(file->col);
    return;
  }
  char c;
  do Get(file, c);
  while (Is_Blank(c));
  Ungetc(static_cast<unsigned char>(c), file, Text_Read_Messages);
  file->col -= 1;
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

// The conversion of a gathered token and the check that it used all of it.
void Convert_Token(const char* text, std::size_t length, Integer& item) {
  std::size_t cursor = 1;
  Integer value = 0;
  try {
    value = Scan_Integer(text, cursor, length);
  } catch (const Failure&) {
    Raise(messages::Not_A_Number);
  }
  // Check_End_Of_Field: the conversion must have used the whole token.
  if (cursor <= length) Raise(messages::Number_Followed_By_More);
  item = value;
}

// A token that is not a plain decimal in the buffer: taken from the buffer
// when the buffer holds it and the byte after it, otherwise gathered byte
// by byte; then converted. Out of line, as its token buffer and its
// handler are no part of the common path.
[[gnu::noinline]] void Get_General_Token(File_Handle file, Integer& item) {
  Stream_Buffer buffer(file->stream);
  const char* const begin = buffer.Read_Begin();
  const char* const end = Buffered_Token(begin, buffer.Read_End()).End();
  if (end != nullptr && static_cast<std::size_t>(end - begin) <= Token_Buffer_Length) {
    const auto length = static_cast<std::size_t>(end - begin);
    buffer.Take(length);
    Advance(file->col, To_Count(length));
    Convert_Token(begin, length, item);
    return;
  }
  Token token;
  Load_Integer(file, token);
  // A token cut down to the buffer could read as a wrong number, so a
  // token longer than the buffer is never converted.
  if (token.too_long) Raise(messages::Not_A_Number);
  Convert_Token(token.buffer, token.length, item);
}

// The token at the reading position, the separators before it already
// passed: straight from the buffer when it is a plain decimal there,
// otherwise gathered and converted.
inline void Get_Token(File_Handle file, Integer& item) {
  Stream_Buffer buffer(file->stream);
  const char* const begin = buffer.Read_Begin();
  if (const char* const after = Parse_Plain_Decimal(begin, buffer.Read_End(), item)) {
    const auto taken = static_cast<std::size_t>(after - begin);
    buffer.Take(taken);
    Advance(file->col, static_cast<Count>(taken));
    return;
  }
  Get_General_Token(file, item);
}

}  // namespace

void Get(File_Handle file, Integer& item) {
  Load_Skip(file);
  Get_Token(file, item);
}

bool Get_Unless_End_Of_File(File_Handle file, Integer& item) {
  // When the buffer holds two bytes that settle End_Of_File as false (the
  // first is no line mark, or a line mark that no page mark follows), that
  // answer, the separators Get passes over and the counting of both are
  // taken here in one pass; the token then goes on as in Get.
  if (file != nullptr && file->mode == File_Mode::In_File && !file->before_lm) {
    Stream_Buffer buffer(file->stream);
    const char* const begin = buffer.Read_Begin();
    const char* const end = buffer.Read_End();
    if (end - begin >= 2 && !(begin[0] == Line_Mark && Is_Page_Mark(static_cast<unsigned char>(begin[1]), *file))) {
      Counters at{file->page, file->line, file->col};
      const char* const next = Pass_Separators(begin, end, *file, at);
      if (next != end) {
        Count_Token_Start(at.col);
        if (const char* const after = Parse_Plain_Decimal(next, end, item)) {
          Advance(at.col, static_cast<Count>(after - next));
          Take_Counted(buffer, static_cast<std::size_t>(after - begin), at, *file);
          return true;
        }
      }
      Take_Counted(buffer, static_cast<std::size_t>(next - begin), at, *file);
      if (next == end) {
        Load_Skip(file);  // the separators go on past the buffer
        Get_Token(file, item);
      } else {
        Get_General_Token(file, item);
      }
      return true;
    }
  }
  if (End_Of_File(file)) return false;
  Get(file, item);
  return true;
}

}  // namespace textio
