// The one view of a stdio stream's buffer that the layer takes. Reading a
// byte that is already in the buffer, taking back the byte just read, and
// copying a short block into room the buffer has are what getc and putc do
// themselves; doing them here, inline, keeps the per-number path free of
// calls. The bytes read and not yet taken can also be rewritten (to read
// a file's line ends back). Everything else goes through the ordinary
// stdio calls.
//
// Two stream layouts are known: the GNU C library's and the Windows C
// library's (msvcrt). The view comes in three whole definitions, chosen
// once below: one for each of those buffers, and the portable one, which
// sees an empty buffer with no room so that every operation takes the C
// library's call. Built with TEXTIO_PORTABLE_STDIO (or on another C
// library) the portable one is used; a build option makes CI run the
// whole test suite that way, so both stay tried. The stream calls the
// layer makes besides the view come in two definitions: the GNU C
// library's calls that take no lock, and the standard ones (on Windows,
// for single bytes, the calls that take no lock).
//
// Unlike the other host choices, which the build makes by the files it
// compiles, this one is made here by the preprocessor: the layout belongs
// to the C library whose headers the compiler reads, which the build does
// not name.
//
// The streams are used by one thread at a time (the main thread; on
// Windows the fault handler's thread as well, but only while the faulting
// thread waits), so they take no stdio lock.
//
// The write room is refused on a line-buffered or unbuffered stream: such
// a stream still shows room in its buffer, but a copy into it would skip
// the flush its buffering promises (at a line end, or at once).
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

#if defined(__GLIBC__) && !defined(TEXTIO_PORTABLE_STDIO)
#define TEXTIO_GLIBC_STREAMS 1
#include <stdio_ext.h>

namespace textio {

// The GNU C library's stream: the pointers of its buffer, its flag bits.
class Stream_Buffer {
 public:
  // Whether the view sees the buffer at all.
  static constexpr bool Sees_Buffer = true;

  explicit Stream_Buffer(std::FILE* stream) noexcept : stream_(stream) {}

  // The bytes read from the file and not yet consumed: [Read_Begin, Read_End).
  const char* Read_Begin() const noexcept { return stream_->_IO_read_ptr; }
  const char* Read_End() const noexcept { return stream_->_IO_read_end; }

  // Consumes n of those bytes, as n reads would.
  void Consume(std::size_t n) noexcept { stream_->_IO_read_ptr += n; }
  // The same bytes, for a reader that rewrites them before they are read;
  // it then keeps only the first n of them.
  char* Unread_Begin() const noexcept { return stream_->_IO_read_ptr; }
  void Keep_Unread(std::size_t n) noexcept { stream_->_IO_read_end = stream_->_IO_read_ptr + n; }
  // Consumes the bytes before `next`, a place in [Read_Begin, Read_End].
  void Consume_Up_To(const char* next) noexcept { stream_->_IO_read_ptr = const_cast<char*>(next); }

  // Gives back `c`, which must be the byte the last read returned, by
  // stepping back over it; false when the buffer no longer holds it.
  bool Step_Back(int c) noexcept {
    if (stream_->_IO_read_ptr > stream_->_IO_read_base &&
        static_cast<unsigned char>(stream_->_IO_read_ptr[-1]) == static_cast<unsigned char>(c)) {
      --stream_->_IO_read_ptr;
      return true;
    }
    return false;
  }

  // Room for bytes to be written straight into the buffer; 0 when there is
  // none or the stream's buffering forbids it.
  std::size_t Write_Room() const noexcept {
    if ((stream_->_flags & (Set_Unbuffered | Set_Line_Buffered)) != 0) return 0;
    if (stream_->_IO_write_ptr >= stream_->_IO_write_end) return 0;
    return static_cast<std::size_t>(stream_->_IO_write_end - stream_->_IO_write_ptr);
  }

  // Where the room begins. Bytes written there belong to the stream only
  // once committed.
  char* Room_Begin() const noexcept { return stream_->_IO_write_ptr; }

  // Makes the first n bytes of the room part of the stream (the caller has
  // checked the room holds them).
  void Commit(std::size_t n) noexcept { stream_->_IO_write_ptr += n; }
  // Makes the room's bytes before `end` part of the stream.
  void Commit_Up_To(char* end) noexcept { stream_->_IO_write_ptr = end; }
  // Where the room ends, when there is room.
  char* Room_End() const noexcept { return stream_->_IO_write_end; }

 private:
  // The bits the C library sets in _flags for a stream given _IONBF, and
  // for one given _IOLBF.
  static constexpr int Set_Unbuffered = 0x0002;
  static constexpr int Set_Line_Buffered = 0x0200;
  std::FILE* stream_;
};

}  // namespace textio

#elif defined(_WIN32) && !defined(_UCRT) && !defined(TEXTIO_PORTABLE_STDIO)

namespace textio {

// The Windows C library's stream (the system's msvcrt, whose layout the
// cross compiler's headers give): the next byte, how many bytes are left
// (to read, or room to write), and its flag bits. A text-mode stream's
// buffer holds text already translated: its line ends are single line
// marks once read, and become two bytes only when the buffer is written
// out. A binary stream's holds the file's bytes, which the layer rewrites
// as text in place where it reads a file's line ends back.
class Stream_Buffer {
 public:
  static constexpr bool Sees_Buffer = true;

  explicit Stream_Buffer(std::FILE* stream) noexcept : stream_(stream) {}

  const char* Read_Begin() const noexcept { return Reading() ? stream_->_ptr : nullptr; }
  const char* Read_End() const noexcept { return Reading() ? stream_->_ptr + Left() : nullptr; }
  void Consume(std::size_t n) noexcept { Move(static_cast<int>(n)); }
  void Consume_Up_To(const char* next) noexcept { Move(static_cast<int>(next - stream_->_ptr)); }
  char* Unread_Begin() const noexcept { return Reading() ? stream_->_ptr : nullptr; }
  void Keep_Unread(std::size_t n) noexcept { stream_->_cnt = static_cast<int>(n); }
  bool Step_Back(int c) noexcept {
    if (Reading() && stream_->_ptr > stream_->_base &&
        static_cast<unsigned char>(stream_->_ptr[-1]) == static_cast<unsigned char>(c)) {
      Move(-1);
      return true;
    }
    return false;
  }

  std::size_t Write_Room() const noexcept {
    if ((stream_->_flag & (Open_For_Writing | Unbuffered)) != Open_For_Writing) return 0;
    return static_cast<std::size_t>(Left());
  }
  char* Room_Begin() const noexcept { return stream_->_ptr; }
  void Commit(std::size_t n) noexcept { Move(static_cast<int>(n)); }
  void Commit_Up_To(char* end) noexcept { Move(static_cast<int>(end - stream_->_ptr)); }
  char* Room_End() const noexcept { return stream_->_ptr + Left(); }

 private:
  // The flag bits for a stream open for reading, open for writing, and
  // unbuffered.
  static constexpr int Open_For_Reading = 0x0001;
  static constexpr int Open_For_Writing = 0x0002;
  static constexpr int Unbuffered = 0x0004;

  bool Reading() const noexcept { return (stream_->_flag & Open_For_Reading) != 0; }
  // The count runs below 0 for a moment inside the library's own calls;
  // between them it is what is left.
  int Left() const noexcept { return stream_->_cnt > 0 ? stream_->_cnt : 0; }
  void Move(int n) noexcept {
    stream_->_ptr += n;
    stream_->_cnt -= n;
  }

  std::FILE* stream_;
};

}  // namespace textio

#else

namespace textio {

// Any other C library: no buffer is seen and there is never room, so every
// operation goes through the standard calls.
class Stream_Buffer {
 public:
  static constexpr bool Sees_Buffer = false;

  explicit Stream_Buffer(std::FILE*) noexcept {}

  const char* Read_Begin() const noexcept { return nullptr; }
  const char* Read_End() const noexcept { return nullptr; }
  void Consume(std::size_t) noexcept {}
  void Consume_Up_To(const char*) noexcept {}
  char* Unread_Begin() const noexcept { return nullptr; }
  void Keep_Unread(std::size_t) noexcept {}
  bool Step_Back(int) noexcept { return false; }
  std::size_t Write_Room() const noexcept { return 0; }
  char* Room_Begin() const noexcept { return nullptr; }
  void Commit(std::size_t) noexcept {}
  void Commit_Up_To(char*) noexcept {}
  char* Room_End() const noexcept { return nullptr; }
};

}  // namespace textio

#endif

#if defined(TEXTIO_GLIBC_STREAMS)

namespace textio {

// One thread at a time (see above): no stdio locking.
inline void Use_Caller_Locking(std::FILE* stream) noexcept { __fsetlocking(stream, FSETLOCKING_BYCALLER); }

// Whether the stream's error indicator is set.
inline bool Stream_Error(std::FILE* stream) noexcept { return ferror_unlocked(stream) != 0; }

// The block handed to the stream's own write; how much of it it took.
inline std::size_t Stream_Write(const char* data, std::size_t length, std::FILE* stream) noexcept {
  return fwrite_unlocked(data, 1, length, stream);
}

// One byte read, or EOF; one byte written, or EOF.
inline int Get_Byte(std::FILE* stream) noexcept { return getc_unlocked(stream); }
inline int Put_Byte(int c, std::FILE* stream) noexcept { return putc_unlocked(c, stream); }

}  // namespace textio

#else

// Any other C library: the standard calls.
namespace textio {

inline void Use_Caller_Locking(std::FILE*) noexcept {}

inline bool Stream_Error(std::FILE* stream) noexcept { return std::ferror(stream) != 0; }

inline std::size_t Stream_Write(const char* data, std::size_t length, std::FILE* stream) noexcept {
  return std::fwrite(data, 1, length, stream);
}

// Single bytes: on Windows with its C library's calls that take no lock
// (one thread at a time, see above; under Wine they are ten times faster
// than the locking ones), elsewhere with the standard ones.
#if defined(_WIN32)
inline int Get_Byte(std::FILE* stream) noexcept { return _getc_nolock(stream); }
inline int Put_Byte(int c, std::FILE* stream) noexcept { return _putc_nolock(c, stream); }
#else
inline int Get_Byte(std::FILE* stream) noexcept { return std::getc(stream); }
inline int Put_Byte(int c, std::FILE* stream) noexcept { return std::putc(c, stream); }
#endif

}  // namespace textio

#endif

namespace textio {

// Copies `copied` bytes into the room and commits the first `kept`.
inline void Store_In_Room(Stream_Buffer& buffer, const char* data, std::size_t copied, std::size_t kept) noexcept {
  if (copied == 0) return;
  std::memcpy(buffer.Room_Begin(), data, copied);
  buffer.Commit(kept);
}

// Pushes back the byte just read; false when the stream refuses it.
inline bool Push_Back_Byte(int c, std::FILE* stream) noexcept {
  return Stream_Buffer(stream).Step_Back(c) || std::ungetc(c, stream) != EOF;
}

// Writes the block; returns whether all of it was taken.
inline bool Write_Bytes(const char* data, std::size_t length, std::FILE* stream) noexcept {
  Stream_Buffer buffer(stream);
  const std::size_t room = buffer.Write_Room();
  if (room != 0 && room >= length) {
    Store_In_Room(buffer, data, length, length);
    return true;
  }
  return Stream_Write(data, length, stream) == length;
}

// The same for a block of at most Short_Block bytes whose source can be
// read for Short_Block bytes: with that much room it is copied as one
// fixed-size move, of which only `length` bytes become part of the stream.
inline constexpr std::size_t Short_Block = 16;
inline bool Write_Short_Bytes(const char* data, std::size_t length, std::FILE* stream) noexcept {
  Stream_Buffer buffer(stream);
  if (length <= Short_Block && buffer.Write_Room() >= Short_Block) {
    Store_In_Room(buffer, data, Short_Block, length);
    return true;
  }
  return Write_Bytes(data, length, stream);
}

}  // namespace textio
