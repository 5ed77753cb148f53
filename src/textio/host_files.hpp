// The host's services on open files, as the layer sees them: opening a
// descriptor without emptying anything, making a file without a name and
// naming it, the identity of what a descriptor is open on, the locks that
// keep a writer and its readers apart, emptying, and making and unnaming a
// temporary file. Every decision about which file a run may
// write is taken from a descriptor, never from a second look at a name,
// which another process may have pointed elsewhere in the meantime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace textio {

enum class File_Kind : std::uint8_t { Regular, Directory, Pipe, Socket, Character_Device, Other };

// Which object a descriptor is open on: two descriptors with equal device
// and inode are the same file, however they were reached.
// A host may not know the device of every descriptor (Wine gives the
// standard files no volume); then the file index alone decides, which can
// only ever refuse a file, never let one through.
struct File_Identity {
  std::uint64_t device;
  std::uint64_t inode;
  File_Kind kind;
  bool device_known = true;
};

inline bool Same_Object(const File_Identity& a, const File_Identity& b) noexcept {
  return a.inode == b.inode && (a.device == b.device || !a.device_known || !b.device_known);
}

enum class Open_Access : std::uint8_t { Read, Write, Read_Write };

// How a name is opened by Open_By_Name. None of them empties a file.
enum class Open_Way : std::uint8_t {
  Existing,  // only a file that is there
  New,       // only as a new file this call makes (EEXIST when the name is taken)
  Either,    // the file that is there, else a new one, without saying which
};

// -1 with errno set when the host refuses: EBUSY when another holder has
// the file open in a way that forbids it.
int Open_By_Name(const char* name, Open_Access access, Open_Way way) noexcept;

// A new file without a name, in the folder `name` lies in, so that no
// other process can open it before the run has checked and locked it; -1
// where the host or the file system cannot make one.
int Make_Unnamed_Beside(const char* name, Open_Access access) noexcept;

// Gives a file made by Make_Unnamed_Beside the name, never replacing what
// has it; false when the name is taken or the host cannot link it.
bool Link_Name(int descriptor, const char* name) noexcept;

// Whether the name (symbolic links followed) still leads to the object of
// `identity`. Only a sure answer is false: no such name, or another file
// under it.
bool Name_Leads_To(const char* name, const File_Identity& identity) noexcept;

// Takes away a file that the run made under `name`, refused and has closed,
// where the host can prove through a handle of its own that it is that
// file and that nobody else has it open; otherwise, and on a host that can
// only remove by name, the file stays (empty).
void Remove_Made_File(const char* name, const File_Identity& identity) noexcept;

// False (errno set) when the host cannot say what the descriptor is open on.
bool Identity_Of(int descriptor, File_Identity& identity) noexcept;

// Unsupported: the file system keeps no locks at all.
enum class Lock_Result : std::uint8_t { Locked, Held_Elsewhere, Unsupported, Failed };

// A lock on the whole file, taken without waiting: exclusive for a writer,
// shared for a reader, so that a file has either one writer or readers.
// It is held in every lock family the host's other programs use, belongs
// to the open file and goes when its last descriptor is closed. A family
// the file system does not keep is passed over; Unsupported when it keeps
// none.
Lock_Result Lock_For_Writing(int descriptor) noexcept;
Lock_Result Lock_For_Reading(int descriptor) noexcept;

// Cuts the file to nothing. False (errno set) on failure.
bool Empty_File(int descriptor) noexcept;

// A new temporary file, open for reading and writing: without any name
// where the host can make one so, else made by the host's temporary-name
// service. The name goes into `name` (room for
// Temp_Name_Capacity() characters and a NUL) and its length into `length`.
// `name_removed` says the name is already gone from its directory (or never
// was in it, or will go with the process whatever ends it), so that nothing
// is ever left behind; `nameless` that the file never had a name, so that
// no other process can ever open it. -1 when the host gives no name.
std::size_t Temp_Name_Capacity() noexcept;
int Make_Temp_File(char* name, std::size_t& length, bool& name_removed, bool& nameless) noexcept;

// Removes a name from its directory; the file itself lives on while open.
bool Remove_Name(const char* name) noexcept;

// The stream over an open descriptor; null (errno set) when the host cannot
// make one, and the descriptor is then still open. With `own_line_ends`
// the stream takes bytes as they are, the layer storing its line ends
// (Stored_Line_End); else it is the host's text stream.
std::FILE* Stream_Over(int descriptor, const char* mode_string, bool own_line_ends) noexcept;

void Close_Descriptor(int descriptor) noexcept;

// The descriptor a stream reads or writes.
int Descriptor_Of(std::FILE* stream) noexcept;

// Whether the descriptor is open on a terminal (a console on Windows),
// where a person watches each line arrive.
bool Is_Terminal(int descriptor) noexcept;

// The end-of-file mark of old text files, Ctrl-Z.
inline constexpr int Stray_End_Mark = 0x1A;

// Whether a stream over a regular file that has just met its end met it at
// an end-of-file mark that is not the file's last byte: a host whose text
// mode ends a file at any such mark does that, and the rest of the file
// was never read. Never on a host without that rule. `buffer_size`: the
// size of the buffer the stream was given, 0 for the host's own.
bool Ended_At_Stray_End_Mark(std::FILE* stream, std::size_t buffer_size) noexcept;

// The byte of a regular file just past all that its stream has read from
// it, left unread: the byte, EOF at the file's end, or Peek_Failed when
// the host cannot tell. Asked only on a host whose stream reads a file's
// line ends back through the layer.
inline constexpr int Peek_Failed = -2;
int Peek_File_Byte(std::FILE* stream) noexcept;

// The size the host really gave a block of the C library's allocator.
std::size_t Usable_Size(void* block) noexcept;

// Writes the bytes to standard error's descriptor, without a buffer and
// without taking memory; bytes the host refuses are lost.
void Write_Standard_Error(const char* data, std::size_t length) noexcept;

}  // namespace textio
