// Gathering a number token and converting it. This is the per-number path:
// it reads byte by byte from the stream's buffer, pushes back at most one
// byte (the one that ends the token, so that the next read sees it), and
// keeps the token in a fixed local buffer.
#include "textio/get_integer.hpp"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

// Load_Skip reads the token's first byte with Get of one character, which
// counts it, and takes the count off again when it pushes the byte back. A
// column at the top of its range therefore comes out one below it; the
// shortcuts that never read that byte do the same.
void Count_Token_Start(File_Handle file) noexcept {
  if (file->col == Count_Last) file->col = Count_Last - 1;
}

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
      Count_Token_Start(file);
      return;
    }
  }
  char c;
  do Get(file, c);
  while (Is_Blank(c));
  Ungetc(static_cast<unsigned char>(c), file, Text_Read_Messages);
  file->col -= 1;
}

// How many of the eight bytes in `word` (the first in its lowest byte) are
// decimal digits before the first that is not; 8 when all are. A byte
// below '0' sets its top bit in the subtraction and one above '9' in the
// addition; carries and borrows only ever start at such a byte and run
// towards later bytes, so the first flagged byte is exact.
int Leading_Digit_Count(std::uint64_t word) noexcept {
  constexpr std::uint64_t Ones = 0x0101'0101'0101'0101u;
  const std::uint64_t flagged = ((word + 0x46 * Ones) | (word - 0x30 * Ones)) & (0x80 * Ones);
  return flagged == 0 ? 8 : std::countr_zero(flagged) / 8;
}

// The value of the first `count` (1 to 8) digits of `word`: the digits are
// moved to its top so that the missing ones read as leading zeros, then
// combined in pairs, fours and eights by multiplication.
std::uint32_t Digits_Value(std::uint64_t word, int count) noexcept {
  constexpr std::uint64_t Ones = 0x0101'0101'0101'0101u;
  std::uint64_t digits = (word - 0x30 * Ones) << (8 * (8 - count));
  digits = digits * 10 + (digits >> 8);
  const std::uint64_t pairs_even = digits & 0x0000'00FF'0000'00FFu;
  const std::uint64_t pairs_odd = (digits >> 16) & 0x0000'00FF'0000'00FFu;
  return static_cast<std::uint32_t>(
      (pairs_even * (100 + (std::uint64_t{1000000} << 32)) + pairs_odd * (1 + (std::uint64_t{10000} << 32))) >> 32);
}

// Decimal digits with single underscores between them, from `digits`
// (which holds a digit) in [digits, end), at most nine of them: where they
// end, with their value; null for anything else, and when they may go on
// past `end`. An underscore that no digit follows is left to the general
// path, which gathers it and fails.
const char* Underscored_Digits_End(const char* next, const char* const end, std::uint32_t& value) noexcept {
  value = 0;
  int count = 0;
  auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(*next)) - '0';
  for (;;) {
    value = value * 10 + digit;
    if (++count > 9 || ++next == end) return nullptr;
    const bool underscore = *next == '_';
    if (underscore && ++next == end) return nullptr;
    digit = static_cast<std::uint32_t>(static_cast<unsigned char>(*next)) - '0';
    if (digit > 9) return underscore ? nullptr : next;
  }
}

// The usual number, an optional sign and at most nine decimal digits
// (single underscores between them allowed), in [next, end): the end of
// its literal, or null when the bytes there are anything else (a longer
// numeral, a based part, an exponent) or may go on past `end`. Where it succeeds, the general path
// would gather exactly these bytes and convert them to the same value.
[[gnu::always_inline]] inline const char* Parse_Plain_Decimal(const char* next, const char* const end,
                                                              Integer& item) noexcept {
  if (next == end) return nullptr;
  const bool minus = *next == '-';
  if (*next == '-' || *next == '+') ++next;
  const char* const digits = next;
  std::uint32_t value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at once when the buffer has them, and the digits end
    // among them: the common case of a number of up to seven digits.
    if (end - digits >= 8) {
      std::uint64_t word;
      std::memcpy(&word, digits, sizeof word);
      const int count = Leading_Digit_Count(word);
      if (count == 0) return nullptr;
      if (count < 8) {
        value = Digits_Value(word, count);
        next = digits + count;
      }
    }
  }
  if (next == digits) {
    // Ten digits at the most are looked at: a tenth means the long way.
    const char* const limit = end - digits > 10 ? digits + 10 : end;
    for (; next != limit; ++next) {
      const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(*next)) - '0';
      if (digit > 9) break;
      value = value * 10 + digit;
    }
    const auto count = next - digits;
    if (count == 0 || count > 9 || next == end) return nullptr;
  }
  char after = *next;
  if (after == '_') {
    next = Underscored_Digits_End(digits, end, value);
    if (next == nullptr) return nullptr;
    after = *next;
  }
  if (after == '#' || after == ':' || after == 'E' || after == 'e') return nullptr;
  item = minus ? -static_cast<Integer>(value) : static_cast<Integer>(value);
  return next;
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
      Count page = file->page;
      Count line = file->line;
      Count col = file->col;
      const char* next = begin;
      for (; next != end; ++next) {
        const auto c = static_cast<unsigned char>(*next);
        if (c > ' ') break;  // above every separator: the token starts here
        if (Is_Blank(c)) {
          Advance(col);
        } else if (c == Line_Mark) {
          Advance(line);
          col = 1;
        } else if (Is_Page_Mark(c, *file)) {
          Count_Page_Mark(page, line);
        } else {
          break;
        }
      }
      if (next != end) {
        // The token's first byte is here: what Load_Skip would leave.
        if (col == Count_Last) col = Count_Last - 1;
        if (const char* const after = Parse_Plain_Decimal(next, end, item)) {
          buffer.Take(static_cast<std::size_t>(after - begin));
          Advance(col, static_cast<Count>(after - next));
          file->page = page;
          file->line = line;
          file->col = col;
          return true;
        }
      }
      buffer.Take(static_cast<std::size_t>(next - begin));
      file->page = page;
      file->line = line;
      file->col = col;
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
