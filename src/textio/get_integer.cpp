// Integer Get: passing over separators, gathering a token and converting
// it. The step-by-step path reads byte by byte, pushes back at most one
// byte (the one that ends the token, so that the next read sees it), and
// keeps the token in a fixed local buffer. The shortcuts take the same
// decisions on what the stream's buffer already holds, with the same
// gatherer and the same End_Of_File rule.
#include "textio/get_integer.hpp"

#include <cstdint>
#include <cstdio>

#include "textio/byte_stream.hpp"
#include "textio/general_token.hpp"
#include "textio/get_text.hpp"
#include "textio/literal_gatherer.hpp"
#include "textio/messages.hpp"
#include "textio/plain_decimal.hpp"
#include "textio/scan_integer.hpp"
#include "textio/separators.hpp"
#include "textio/stream_buffer.hpp"

namespace textio {
namespace {

// ---- The separators before a token ------------------------------------

// Takes n bytes from the buffer and puts the counters that counted them
// back into the record.
inline void Consume_Counted(Stream_Buffer& buffer, std::size_t n, const Counters& at, Text_File& file) noexcept {
  buffer.Consume(n);
  Store_Counters(at, file);
}

void Load_Skip(File_Handle file) {
  Check_Read_Status(file);
  Count_Pending_Marks(file);
  // The separators already in the buffer are passed and counted in one
  // sweep; when the token starts among them, that is all Get of one
  // character would have done before pushing its first byte back.
  Stream_Buffer buffer(file->stream);
  const char* const begin = buffer.Read_Begin();
  const char* const end = buffer.Read_End();
  Counters at = Counters_Of(*file);
  const char* const next = Pass_Separators(begin, end, Has_Page_Marks(*file), at);
  Consume_Counted(buffer, static_cast<std::size_t>(next - begin), at, *file);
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

// ---- The general token: gathered, then converted ------------------------

struct Token {
  char buffer[Token_Buffer_Length];
  std::size_t length = 0;
  bool too_long = false;  // more characters were gathered than fit
};

// The stream as the gatherer's byte source, a byte at a time: each byte
// taken is counted and kept in the token. Reads fail with the messages of
// number reading.
class Stream_Bytes {
 public:
  Stream_Bytes(File_Handle file, Token& token) noexcept : file_(file), token_(token) {}

  int Peek() {
    const int c = Nextc(file_, Number_Read_Messages);
    return c == End_Of_Input ? End_Of_Bytes : c;
  }
  void Accept(int c) noexcept {
    (void)Get_Byte(file_->stream);  // the byte Peek saw: in the buffer now
    Advance(file_->col);
    if (token_.length < Token_Buffer_Length) {
      token_.buffer[token_.length++] = static_cast<char>(c);
    } else {
      token_.too_long = true;
    }
  }

 private:
  File_Handle file_;
  Token& token_;
};

// A token that is not a plain decimal in the buffer: gathered from the
// buffer when the buffer decides it, otherwise from the stream byte by
// byte; then converted. Out of line, as its token buffer is no part of the
// common path.
[[gnu::noinline]] void Get_General_Token(File_Handle file, Integer& item) {
  Stream_Buffer buffer(file->stream);
  const char* const begin = buffer.Read_Begin();
  if (const char* const end = General_Token_End(begin, buffer.Read_End())) {
    const auto length = static_cast<std::size_t>(end - begin);
    buffer.Consume(length);
    Advance(file->col, To_Count(length));
    Convert_Token(begin, length, item);
    return;
  }
  Token token;
  Stream_Bytes bytes(file, token);
  Gather_Literal(bytes);
  // A token cut down to the buffer could read as a wrong number, so a
  // token longer than the buffer is never converted.
  if (token.too_long) Raise(messages::Not_A_Number);
  Convert_Token(token.buffer, token.length, item);
}

// The token at the reading position, the separators before it already
// passed: converted where it lies when it is a plain decimal in the
// buffer, otherwise gathered and converted.
inline void Get_Token(File_Handle file, Integer& item) {
  Stream_Buffer buffer(file->stream);
  const char* const begin = buffer.Read_Begin();
  if (const char* const after = Parse_Plain_Decimal(begin, buffer.Read_End(), item)) {
    const auto taken = static_cast<std::size_t>(after - begin);
    buffer.Consume(taken);
    Advance(file->col, static_cast<Count>(taken));
    return;
  }
  Get_General_Token(file, item);
}

}  // namespace

// ---- The entries --------------------------------------------------------

void Get(File_Handle file, Integer& item) {
  Load_Skip(file);
  Get_Token(file, item);
}

[[gnu::noinline]] bool Get_Unless_End_Of_File_Step_By_Step(File_Handle file, Integer& item) {
  if (End_Of_File(file)) return false;
  Get(file, item);
  return true;
}

}  // namespace textio
