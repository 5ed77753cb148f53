// The host's services on open files, as the layer sees them: opening a
// descriptor without emptying anything, the identity of what a descriptor
// is open on, the locks that keep a writer and its readers apart, emptying,
// and making and unnaming a temporary file. Every decision about which file a run may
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

// How the descriptor Open_Descriptor gives came to be.
enum class Made_As : std::uint8_t {
  Existing,  // the file was there (or it is not certain the call made it)
  Named,     // made by this call under the name, so a refusal may take it away
  Unnamed,   // made without a name yet, in the folder of the name: it gets
             // the name from Give_Name once the run holds it and has checked it
};

// Opens the name for `access`, never emptying it. When `create` and the
// name does not exist, the file is made: without a name first when
// `unnamed_first` and the host's file system can (so that no other run can
// ever see it before this one has locked it), else under the name as a new
// file, and as the last try the plain way. -1 with errno set when the host
// refuses: EBUSY when another holder has the file open in a way that
// forbids it.
int Open_Descriptor(const char* name, Open_Access access, bool create, bool unnamed_first, Made_As& made) noexcept;

enum class Naming_Result : std::uint8_t {
  Named,
  Name_Taken,  // another file has the name now: nothing was replaced
  Not_Named,   // the host could not link it (the named way still may)
};

// Gives a file made Unnamed the name, never replacing what has it.
Naming_Result Give_Name(int descriptor, const char* name) noexcept;

// Whether the name still leads to the object of `identity`: a file another
// run had made and took away again before this run locked it is no file
// anyone will ever find.
bool Still_Named(const char* name, const File_Identity& identity) noexcept;

// Closes what a refused open holds (its stream when it has one, else the
// descriptor) and removes the name of the file it made Named, where the
// host can prove that file the run's own and unused: only if the name
// still leads to that very file at the moment of the removal (a file
// another process has put under the name meanwhile is left where it is),
// and only if no other run can be using it. `locked` says this run holds
// the file's lock; a host that cannot otherwise see other users leaves the
// file, empty, without it.
void Close_And_Remove_Made_File(const char* name, const File_Identity& identity, int descriptor, std::FILE* stream,
                                bool locked) noexcept;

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
// was never read. Never on a host without that rule.
bool Ended_At_Stray_End_Mark(std::FILE* stream) noexcept;

// The size the host really gave a block of the C library's allocator.
std::size_t Usable_Size(void* block) noexcept;

// Writes the bytes to standard error's descriptor, without a buffer and
// without taking memory; bytes the host refuses are lost.
void Write_Standard_Error(const char* data, std::size_t length) noexcept;

}  // namespace textio
