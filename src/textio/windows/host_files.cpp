// Host file services over the Windows C library's descriptors and the
// handles behind them. A file the layer handles the line ends of is
// binary ('b' appended to the mode string, _O_BINARY on the descriptor):
// every file written, the layer storing its CR LF line ends
// (Stored_Line_End), and every regular file read, the layer reading them
// back (block_as_text.hpp). Any other file read is in text mode ('t',
// _O_TEXT), under which the C library reads CR LF back as LF.
//
// A file's identity is its volume serial number and file index; the lock
// is one byte far past any end of file, taken without waiting (exclusive
// by a writer, shared by a reader), so it keeps a writer and other runs'
// readers apart and leaves other readers alone.
// The file's own bytes are only tried, so that a byte-range lock another
// program holds on them refuses the file before anything is emptied. The
// temporary file is named by GetTempFileName (in c:\temp, else in the
// user's temporary folder) and made new, to be deleted on close, in one
// call, which the host does however the process ends.
#include "textio/host_files.hpp"

#include <fcntl.h>
#include <io.h>
#include <malloc.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace textio {
namespace {

constexpr DWORD Lock_Offset_High = 0x7FFF'FFFFu;
constexpr DWORD Lock_Offset_Low = 0xFFFF'FFF0u;

// The C library hands the host's handle out as an integer.
HANDLE Handle_Of(int descriptor) noexcept {
  return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

namespace {

int Open_Text(const char* name, int flags) noexcept {
  const int descriptor = _open(name, flags | _O_TEXT, _S_IREAD | _S_IWRITE);
  if (descriptor < 0 && (GetLastError() == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_LOCK_VIOLATION)) {
    errno = EBUSY;
  }
  return descriptor;
}

}  // namespace

int Open_By_Name(const char* name, Open_Access access, Open_Way way) noexcept {
  const int flags = access == Open_Access::Read ? _O_RDONLY : access == Open_Access::Write ? _O_WRONLY : _O_RDWR;
  const int how = way == Open_Way::New ? _O_CREAT | _O_EXCL : way == Open_Way::Either ? _O_CREAT : 0;
  return Open_Text(name, flags | how);
}

// The host makes no file without a name: every output is made under it.
int Make_Unnamed_Beside(const char*, Open_Access) noexcept {
  errno = EOPNOTSUPP;
  return -1;
}

// Never asked: no file is made without a name here.
bool Link_Name(int, const char*) noexcept { return false; }

// The volume and the file index, from the handle: GetFileInformationByHandle
// refuses the standard handles under Wine, FileIdInfo does not (but gives
// them volume 0, which is then taken as unknown). A pipe or device without
// an index is told apart by its handle.
namespace {

bool Identity_Of_Handle(HANDLE handle, File_Identity& identity) noexcept {
  if (handle == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(handle);
  identity.kind = type == FILE_TYPE_DISK   ? File_Kind::Regular
                  : type == FILE_TYPE_PIPE ? File_Kind::Pipe
                  : type == FILE_TYPE_CHAR ? File_Kind::Character_Device
                                           : File_Kind::Other;
  FILE_ID_INFO id{};
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, id.FileId.Identifier, sizeof low);
    std::memcpy(&high, id.FileId.Identifier + sizeof low, sizeof high);
    identity.device = id.VolumeSerialNumber;
    identity.device_known = id.VolumeSerialNumber != 0;
    identity.inode = low ^ (high * 0x9E37'79B9'7F4A'7C15u);
    FILE_STANDARD_INFO standard{};
    if (type == FILE_TYPE_DISK && GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) &&
        standard.Directory) {
      identity.kind = File_Kind::Directory;
    }
    return true;
  }
  if (type == FILE_TYPE_DISK) return false;
  identity.device = ~std::uint64_t{0};
  identity.inode = reinterpret_cast<std::uintptr_t>(handle);
  return true;
}

}  // namespace

bool Identity_Of(int descriptor, File_Identity& identity) noexcept {
  return Identity_Of_Handle(Handle_Of(descriptor), identity);
}

// A file a run holds open can be neither deleted nor renamed here (the C
// library opens without FILE_SHARE_DELETE), so the name of a file this run
// has locked cannot have been taken from it.
bool Name_Leads_To(const char*, const File_Identity&) noexcept { return true; }

// The file, which the run has closed, is opened by its name for deletion
// and checked through that handle, so that what is deleted is what was
// checked. A file another run or program still has open cannot be opened
// for deletion (a sharing violation), so a file someone else is using is
// never removed, whatever the order of the two runs' steps.
void Remove_Made_File(const char* name, const File_Identity& identity) noexcept {
  const HANDLE handle =
      CreateFileA(name, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  File_Identity named{};
  if (Identity_Of_Handle(handle, named) && named.kind == File_Kind::Regular && Same_Object(named, identity)) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
  }
  CloseHandle(handle);
}

namespace {

// Why a lock was not had: another holder, a file system that keeps no
// locks (a network share without them, say), or anything else.
Lock_Result Lock_Refused() noexcept {
  switch (GetLastError()) {
    case ERROR_LOCK_VIOLATION:
      return Lock_Result::Held_Elsewhere;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return Lock_Result::Unsupported;
    default:
      return Lock_Result::Failed;
  }
}

// Whether another process holds a byte-range lock anywhere below the run's
// own byte: tried with a lock of the same kind over all of it, given back
// at once, so that readers of the file's bytes are not kept out while the
// run lasts.
Lock_Result Bytes_Free(HANDLE handle, DWORD kind) noexcept {
  OVERLAPPED place{};
  if (!LockFileEx(handle, kind | LOCKFILE_FAIL_IMMEDIATELY, 0, Lock_Offset_Low, Lock_Offset_High, &place)) {
    return Lock_Refused();
  }
  UnlockFileEx(handle, 0, Lock_Offset_Low, Lock_Offset_High, &place);
  return Lock_Result::Locked;
}

// The run's own lock: the byte far past any end, exclusive for a writer
// and shared for a reader, held until the file is closed.
Lock_Result Lock_Past_The_End(int descriptor, DWORD kind) noexcept {
  const HANDLE handle = Handle_Of(descriptor);
  const Lock_Result bytes = Bytes_Free(handle, kind);
  if (bytes != Lock_Result::Locked) return bytes;
  OVERLAPPED place{};
  place.Offset = Lock_Offset_Low;
  place.OffsetHigh = Lock_Offset_High;
  if (LockFileEx(handle, kind | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) return Lock_Result::Locked;
  return Lock_Refused();
}

}  // namespace

Lock_Result Lock_For_Writing(int descriptor) noexcept { return Lock_Past_The_End(descriptor, LOCKFILE_EXCLUSIVE_LOCK); }

Lock_Result Lock_For_Reading(int descriptor) noexcept { return Lock_Past_The_End(descriptor, 0); }

bool Empty_File(int descriptor) noexcept { return _chsize_s(descriptor, 0) == 0; }

std::size_t Temp_Name_Capacity() noexcept { return MAX_PATH + 1; }

namespace {

constexpr const char* Temp_Prefix = "vesk-";

// A new file in `folder` under a name of the temporary-name service, made
// by one call that creates it new and marked for deletion on close, so
// that it never exists under its name without that mark, whatever ends
// the process. The service is given a number of its own, so it only
// forms the name; a name already taken is passed over for the next.
HANDLE Create_Temp_File_In(const char* folder, char* made) noexcept {
  constexpr UINT Numbers = 0xFFFF;
  constexpr UINT Tries = 4096;
  const UINT start = static_cast<UINT>(GetTickCount()) ^ static_cast<UINT>(GetCurrentProcessId());
  for (UINT k = 0; k < Tries; ++k) {
    const UINT unique = (start + k) % Numbers + 1;  // never 0, which would make the file
    if (GetTempFileNameA(folder, Temp_Prefix, unique, made) == 0) return INVALID_HANDLE_VALUE;
    const HANDLE handle =
        CreateFileA(made, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

// c:\temp first; a stock machine has no such folder, and then the user's
// temporary folder (the host's temporary-path service: %TMP%, %TEMP%,
// ...) is asked.
HANDLE Create_Temp_File(char* made) noexcept {
  const HANDLE handle = Create_Temp_File_In("c:\\temp", made);
  if (handle != INVALID_HANDLE_VALUE) return handle;
  char folder[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) return INVALID_HANDLE_VALUE;
  return Create_Temp_File_In(folder, made);
}

}  // namespace

int Make_Temp_File(char* name, std::size_t& length, bool& name_removed, bool& nameless) noexcept {
  char made[MAX_PATH + 1];
  const HANDLE handle = Create_Temp_File(made);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  // Both folders asked are absolute names with a drive, so the name made
  // is one too.
  const std::size_t made_length = std::strlen(made);
  std::memcpy(name, made, made_length + 1);
  length = made_length;
  const int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDWR | _O_TEXT);
  if (descriptor < 0) {
    CloseHandle(handle);  // which deletes it
    return -1;
  }
  name_removed = true;  // the host deletes it when its last handle closes
  nameless = false;     // but until then others may open it by its name
  return descriptor;
}

bool Remove_Name(const char* name) noexcept { return DeleteFileA(name) != 0; }

// The text-translation flag is set on this host: 't' is added, for a
// stream that translates. One whose file stores its own line ends is
// binary ('b', and the descriptor's own mode too, which the library
// consults when it writes).
std::FILE* Stream_Over(int descriptor, const char* mode_string, bool own_line_ends) noexcept {
  char host_mode[4] = {};
  std::size_t length = std::strlen(mode_string);
  if (length > 2) return nullptr;
  for (std::size_t k = 0; k < length; ++k) host_mode[k] = mode_string[k];
  host_mode[length] = own_line_ends ? 'b' : 't';
  if (_setmode(descriptor, own_line_ends ? _O_BINARY : _O_TEXT) == -1) return nullptr;
  return _fdopen(descriptor, host_mode);
}

void Close_Descriptor(int descriptor) noexcept { _close(descriptor); }

int Descriptor_Of(std::FILE* stream) noexcept { return _fileno(stream); }

bool Is_Terminal(int descriptor) noexcept { return _isatty(descriptor) != 0; }

// The C library's text mode reads a disk file a block at a time and takes
// the first Ctrl-Z in a block as the end, leaving the file's position
// after that block. So a Ctrl-Z that ended the file early lies in the
// block before the position; and any Ctrl-Z before the last byte means
// the first one, where reading stopped, is before it too. The bytes the
// stream took are looked at again without moving the position: a stretch
// as long as any block the library reads (its own buffer's, or the one the
// stream was given), up to (not including) the last byte.
bool Ended_At_Stray_End_Mark(std::FILE* stream, std::size_t buffer_size) noexcept {
  const std::int64_t Longest_Block =
      std::max<std::int64_t>(std::int64_t{64} << 10, static_cast<std::int64_t>(buffer_size));
  const HANDLE handle = Handle_Of(_fileno(stream));
  LARGE_INTEGER size{};
  LARGE_INTEGER position{};
  if (!GetFileSizeEx(handle, &size) || !SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
    return false;
  }
  const std::int64_t last_byte = size.QuadPart - 1;
  std::int64_t at = std::max<std::int64_t>(0, std::min(position.QuadPart, size.QuadPart) - Longest_Block);
  bool found = false;
  char block[4096];
  while (!found && at < last_byte) {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(at);
    place.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(at) >> 32);
    const auto wanted = static_cast<DWORD>(std::min<std::int64_t>(sizeof block, last_byte - at));
    DWORD got = 0;
    if (!ReadFile(handle, block, wanted, &got, &place) || got == 0) break;
    found = std::memchr(block, Stray_End_Mark, got) != nullptr;
    at += got;
  }
  SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
  return found;
}

// Read where the stream's reads stopped, and the position set back.
int Peek_File_Byte(std::FILE* stream) noexcept {
  const HANDLE handle = Handle_Of(_fileno(stream));
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) return Peek_Failed;
  unsigned char byte = 0;
  DWORD got = 0;
  const bool read = ReadFile(handle, &byte, 1, &got, nullptr) != 0;
  if (!SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) || !read) return Peek_Failed;
  return got == 0 ? EOF : byte;
}

std::size_t Usable_Size(void* block) noexcept { return _msize(block); }

void Write_Standard_Error(const char* data, std::size_t length) noexcept {
  while (length > 0) {
    const int written = _write(2, data, static_cast<unsigned>(length));
    if (written <= 0) return;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

}  // namespace textio
