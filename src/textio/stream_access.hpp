// The few stdio operations the per-number path makes, each as cheap as the
// C library's own getc_unlocked and putc_unlocked macros: a push-back of the
// byte just read steps the read pointer back, and a short block that fits
// in the buffer is copied straight into it. Both use the stream's buffer
// pointers exactly as those macros do, and fall back to ungetc and
// fwrite_unlocked in every other case (an unbuffered stream always takes
// the fallback, so each write to it is still one write call).
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace textio {

// Pushes back `c`, which must be the byte the last read returned. Returns
// false when the stream refuses it.
inline bool Push_Back_Byte(int c, std::FILE* stream) noexcept {
#if defined(__GLIBC__)
  if (stream->_IO_read_ptr > stream->_IO_read_base &&
      static_cast<unsigned char>(stream->_IO_read_ptr[-1]) == static_cast<unsigned char>(c)) {
    --stream->_IO_read_ptr;
    return true;
  }
#endif
  return std::ungetc(c, stream) != EOF;
}

// The next byte when it is already in the stream's buffer, without taking
// it; -2 when the buffer is empty (the caller then reads and pushes back).
inline constexpr int Not_Buffered = -2;
inline int Buffered_Byte(std::FILE* stream) noexcept {
#if defined(__GLIBC__)
  if (stream->_IO_read_ptr < stream->_IO_read_end) return static_cast<unsigned char>(*stream->_IO_read_ptr);
#else
  (void)stream;
#endif
  return Not_Buffered;
}

// The bytes already in the stream's buffer, from the next one on (an empty
// range when there are none or the buffer cannot be seen), and taking the
// first n of them.
struct Buffered_Bytes {
  const char* begin;
  const char* end;
};
inline Buffered_Bytes Buffered_Range(std::FILE* stream) noexcept {
#if defined(__GLIBC__)
  return {stream->_IO_read_ptr, stream->_IO_read_end};
#else
  (void)stream;
  return {nullptr, nullptr};
#endif
}
inline void Take_Buffered(std::FILE* stream, std::size_t n) noexcept {
#if defined(__GLIBC__)
  stream->_IO_read_ptr += n;
#else
  (void)stream;
  (void)n;
#endif
}

// Writes the block; returns whether all of it was taken.
inline bool Write_Bytes(const char* data, std::size_t length, std::FILE* stream) noexcept {
#if defined(__GLIBC__)
  if (stream->_IO_write_ptr < stream->_IO_write_end &&
      static_cast<std::size_t>(stream->_IO_write_end - stream->_IO_write_ptr) >= length) {
    std::memcpy(stream->_IO_write_ptr, data, length);
    stream->_IO_write_ptr += length;
    return true;
  }
#endif
  return fwrite_unlocked(data, 1, length, stream) == length;
}

// The same for a block of at most 16 bytes whose source can be read for 16
// bytes: when the buffer has 16 bytes of room it is copied as one fixed
// 16-byte move, and the write pointer is moved on by `length` only, so the
// bytes beyond it are not part of the stream.
inline constexpr std::size_t Short_Block = 16;
inline bool Write_Short_Bytes(const char* data, std::size_t length, std::FILE* stream) noexcept {
#if defined(__GLIBC__)
  if (length <= Short_Block && stream->_IO_write_ptr < stream->_IO_write_end &&
      static_cast<std::size_t>(stream->_IO_write_end - stream->_IO_write_ptr) >= Short_Block) {
    std::memcpy(stream->_IO_write_ptr, data, Short_Block);
    stream->_IO_write_ptr += length;
    return true;
  }
#endif
  return Write_Bytes(data, length, stream);
}

}  // namespace textio
