// One pass over a block: the bytes are copied down over the CRs dropped so
// far, and each CR and end-of-file mark is decided as it is met; where the
// processor compares sixteen bytes at once, a chunk at a time and each CR
// LF within that pass. The text never runs ahead of the bytes read, so it
// is made in the block itself.
#include "textio/block_as_text.hpp"

#include <bit>
#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textio/host_files.hpp"

namespace textio {
namespace {

constexpr char Carriage_Return = '\r';
constexpr char Line_Feed = '\n';
constexpr char End_Mark = static_cast<char>(Stray_End_Mark);

inline bool Decides_Something(char c) noexcept { return c == Carriage_Return || c == End_Mark; }

#if defined(__SSE2__)
inline __m128i Load_16(const char* at) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
inline void Store_16(char* at, __m128i bytes) noexcept { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes); }
inline unsigned Equal_Bytes(__m128i bytes, char c) noexcept {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}

// Copies the bytes down from `from` to `to` (which never stands after
// `from`) a chunk of sixteen at a time, dropping the CR of every CR LF,
// while thirty-two bytes can be read; stops at a chunk with a lone CR or
// a mark, or where fewer are left, for the byte-by-byte step. The pieces
// of a chunk between its CRs are each moved with one sixteen-byte load
// and store, so that the next chunk's place never waits on this one's
// bytes. A store lands only on bytes already read: a chunk with no CR is
// all read, and one with CRs is taken this way only when the text is
// sixteen bytes or more behind (after sixteen CR LF in a block); before
// that the byte-by-byte step copies its bytes.
inline void Copy_Plain_Chunks(const char*& from, char*& to, const char* const end) noexcept {
  while (end - from >= 32) {
    const __m128i bytes = Load_16(from);
    const unsigned carriage_returns = Equal_Bytes(bytes, Carriage_Return);
    const unsigned end_marks = Equal_Bytes(bytes, End_Mark);
    if ((carriage_returns | end_marks) == 0) {
      Store_16(to, bytes);
      from += 16;
      to += 16;
      continue;
    }
    if (from - to < 16 || end_marks != 0) return;
    const unsigned line_feeds = Equal_Bytes(bytes, Line_Feed) | (from[16] == Line_Feed ? 0x1'0000u : 0u);
    if ((carriage_returns & ~(line_feeds >> 1)) != 0) return;
    const char* piece = from;
    for (unsigned rest = carriage_returns; rest != 0; rest &= rest - 1) {
      const char* const carriage_return = from + std::countr_zero(rest);
      Store_16(to, Load_16(piece));
      to += carriage_return - piece;
      piece = carriage_return + 1;
    }
    Store_16(to, Load_16(piece));
    to += from + 16 - piece;
    from += 16;
  }
}
#else
inline void Copy_Plain_Chunks(const char*&, char*&, const char*) noexcept {}
#endif

}  // namespace

Block_Text Block_As_Text(char* block, std::size_t length) noexcept {
  const char* from = block;
  char* to = block;
  const char* const end = block + length;
  const auto text_before = [&](char* after) { return static_cast<std::size_t>(after - block); };
  for (;;) {
    Copy_Plain_Chunks(from, to, end);
    while (from != end && !Decides_Something(*from)) *to++ = *from++;
    if (from == end) return {text_before(to), false, false};
    const char c = *from++;
    if (c == End_Mark) {
      *to++ = c;
      return {text_before(to), from != end, from == end};
    }
    if (from == end) {
      *to++ = c;
      return {text_before(to), false, true};
    }
    // A CR: dropped before a line feed, which is then copied as the line
    // mark; a character before anything else.
    if (*from != Line_Feed) *to++ = c;
  }
}

Block_Text Settle_Last_Byte(Block_Text text, const char* block, int next_byte) noexcept {
  if (!text.last_byte_open) return text;
  text.last_byte_open = false;
  if (block[text.length - 1] == End_Mark) {
    text.ends_file = true;
    if (next_byte == EOF) --text.length;
  } else if (next_byte == Line_Feed) {
    // A CR whose line feed begins the next block, as the line mark.
    --text.length;
  }
  return text;
}

}  // namespace textio
