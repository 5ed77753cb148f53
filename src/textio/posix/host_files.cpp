// Host file services over Linux descriptors: open(2) without O_TRUNC, a
// new output made unnamed (O_TMPFILE) and linked under its name once it is
// held, fstat, flock with open-file-description record locks, ftruncate,
// an unnamed file in $TMPDIR (mkstemp where the file system cannot make
// one), unlink and fdopen. There is no text translation: streams are opened
// with the mode strings as given. Nothing here removes a file by its name
// but the temporary file's own name: Linux can remove only by name, and a
// name can come to lead to another file between any check and the removal.
#include "textio/host_files.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace textio {
namespace {

constexpr std::string_view Temp_Prefix = "vesk-";
constexpr std::string_view Temp_Pattern = "XXXXXX";  // what mkstemp fills in
constexpr std::size_t Longest_Temp_Name = 4095;

// The directory temporary files go in: $TMPDIR when set and not empty,
// else /tmp.
std::string_view Temp_Directory() noexcept {
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || dir[0] == '\0') return "/tmp";
  return dir;
}

// The folder a name lies in, spelled so that open(2) takes it: "." for a
// bare name. False for a name that ends in '/', which names no file to be
// made, or one whose folder would not fit.
bool Folder_Of(const char* name, char* folder, std::size_t capacity) noexcept {
  const char* last_slash = nullptr;
  for (const char* at = name; *at != '\0'; ++at) {
    if (*at == '/') last_slash = at;
  }
  if (last_slash == nullptr) {
    std::memcpy(folder, ".", 2);
    return true;
  }
  if (last_slash[1] == '\0') return false;
  const std::size_t length = last_slash == name ? 1 : static_cast<std::size_t>(last_slash - name);
  if (length >= capacity) return false;
  std::memcpy(folder, name, length);
  folder[length] = '\0';
  return true;
}

// The status of what a name leads to, through fstatat: one entry of the C
// library for every status query is one fewer for the loader to bind.
bool Status_Of_Name(const char* name, struct stat& status) noexcept { return fstatat(AT_FDCWD, name, &status, 0) == 0; }

int Open_Flags(Open_Access access) noexcept {
  return access == Open_Access::Read ? O_RDONLY : access == Open_Access::Write ? O_WRONLY : O_RDWR;
}

// Every open is given the mode, so that the one entry of the C library
// serves them all (one fewer symbol for the loader to bind at start-up).
constexpr mode_t New_File_Mode = 0666;

}  // namespace

int Open_By_Name(const char* name, Open_Access access, Open_Way way) noexcept {
  const int how = way == Open_Way::New ? O_CREAT | O_EXCL : way == Open_Way::Either ? O_CREAT : 0;
  return open(name, Open_Flags(access) | how, New_File_Mode);
}

int Make_Unnamed_Beside(const char* name, Open_Access access) noexcept {
  // A file without a name that nobody may write is of no use to anyone.
  if (access == Open_Access::Read) return -1;
  char folder[Longest_Temp_Name + 1];
  if (!Folder_Of(name, folder, sizeof folder)) return -1;
  return open(folder, Open_Flags(access) | O_TMPFILE, New_File_Mode);
}

// Linked through the descriptor's entry in /proc, which any process may
// do; AT_EMPTY_PATH where /proc is not there (it asks for a privilege).
bool Link_Name(int descriptor, const char* name) noexcept {
  char entry[sizeof "/proc/self/fd/" + 3 * sizeof(int)] = "/proc/self/fd/";
  char* end = entry + std::strlen(entry);
  char digits[3 * sizeof(int)];
  std::size_t count = 0;
  auto value = static_cast<unsigned>(descriptor);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *end++ = digits[--count];
  *end = '\0';
  if (linkat(AT_FDCWD, entry, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  return linkat(descriptor, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0;
}

// A status query that fails otherwise than for a missing name (a failing
// network file system) cannot tell, and the file was opened by that name
// a moment ago.
bool Name_Leads_To(const char* name, const File_Identity& identity) noexcept {
  struct stat status {};
  if (!Status_Of_Name(name, status)) return errno != ENOENT && errno != ENOTDIR;
  File_Identity named{};
  named.device = static_cast<std::uint64_t>(status.st_dev);
  named.inode = static_cast<std::uint64_t>(status.st_ino);
  named.kind = S_ISREG(status.st_mode) ? File_Kind::Regular : File_Kind::Other;
  return named.kind == identity.kind && Same_Object(named, identity);
}

// Never: whatever is checked first, the name may lead to another file by
// the time of the unlink, and an empty file left behind is a lesser harm
// than another program's file, or another run's table, taken away.
void Remove_Made_File(const char*, const File_Identity&) noexcept {}

bool Identity_Of(int descriptor, File_Identity& identity) noexcept {
  struct stat status {};
  // fstatat on the descriptor itself is what fstat is; one entry of the C
  // library for every status query is one fewer for the loader to bind.
  if (fstatat(descriptor, "", &status, AT_EMPTY_PATH) != 0) return false;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.inode = static_cast<std::uint64_t>(status.st_ino);
  identity.kind = S_ISREG(status.st_mode)    ? File_Kind::Regular
                  : S_ISDIR(status.st_mode)  ? File_Kind::Directory
                  : S_ISFIFO(status.st_mode) ? File_Kind::Pipe
                  : S_ISSOCK(status.st_mode) ? File_Kind::Socket
                  : S_ISCHR(status.st_mode)  ? File_Kind::Character_Device
                                             : File_Kind::Other;
  return true;
}

namespace {

Lock_Result Lock_Refused(int error) noexcept {
  switch (error) {
    case EWOULDBLOCK:
    case EACCES:  // what some systems say of a record lock held elsewhere
      return Lock_Result::Held_Elsewhere;
    case ENOLCK:
    case EOPNOTSUPP:
    case EINVAL:
      return Lock_Result::Unsupported;
    default:
      return Lock_Result::Failed;
  }
}

// Two families of locks live side by side here and never see each other:
// flock's, and the record locks of fcntl and lockf. Other programs use
// either, so the file is locked in both. The record lock is the kind that
// belongs to the open file (an OFD lock): a process-owned one would vanish
// as soon as any descriptor of the process on the file were closed.
// A family the file system does not keep is passed over, so that the
// other still keeps runs apart where it can.
Lock_Result Lock_Both_Families(int descriptor, bool exclusive) noexcept {
  const Lock_Result whole_file_lock =
      flock(descriptor, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 ? Lock_Result::Locked : Lock_Refused(errno);
  if (whole_file_lock == Lock_Result::Held_Elsewhere || whole_file_lock == Lock_Result::Failed) {
    return whole_file_lock;
  }
  struct flock whole_file {};
  whole_file.l_type = exclusive ? F_WRLCK : F_RDLCK;
  whole_file.l_whence = SEEK_SET;
  whole_file.l_start = 0;
  whole_file.l_len = 0;  // to the end, however far the file grows
  const Lock_Result record_lock =
      fcntl(descriptor, F_OFD_SETLK, &whole_file) == 0 ? Lock_Result::Locked : Lock_Refused(errno);
  if (record_lock != Lock_Result::Unsupported) return record_lock;
  return whole_file_lock;
}

}  // namespace

Lock_Result Lock_For_Writing(int descriptor) noexcept { return Lock_Both_Families(descriptor, true); }

Lock_Result Lock_For_Reading(int descriptor) noexcept { return Lock_Both_Families(descriptor, false); }

bool Empty_File(int descriptor) noexcept { return ftruncate(descriptor, 0) == 0; }

std::size_t Temp_Name_Capacity() noexcept {
  const std::size_t needed = Temp_Directory().size() + 1 + Temp_Prefix.size() + Temp_Pattern.size();
  return needed <= Longest_Temp_Name ? needed : 0;
}

namespace {

// $TMPDIR/vesk-XXXXXX, made exclusively by mkstemp, its name removed at
// once: the open descriptor keeps the file.
int Make_Named_Temp_File(char* name, bool& name_removed) noexcept {
  const int descriptor = mkstemp(name);
  if (descriptor < 0) return -1;
  name_removed = unlink(name) == 0;
  return descriptor;
}

// The pattern's places filled with the descriptor in hexadecimal: the name
// of a file that has none in its directory, unique among the open files
// because no other open file has that descriptor. False when it has more
// digits than there are places.
bool Name_By_Descriptor(char* pattern_end, int descriptor) noexcept {
  constexpr char Digits[] = "0123456789abcdef";
  auto value = static_cast<std::uint32_t>(descriptor);
  for (std::size_t k = 0; k < Temp_Pattern.size(); ++k) {
    *--pattern_end = Digits[value % 16];
    value /= 16;
  }
  return value == 0;
}

}  // namespace

// A file in $TMPDIR that never has a name (O_TMPFILE), so that nothing can
// be left behind, not even in a directory whose names cannot be removed;
// the named way where the file system cannot make one.
int Make_Temp_File(char* name, std::size_t& length, bool& name_removed, bool& nameless) noexcept {
  const std::string_view dir = Temp_Directory();
  if (Temp_Name_Capacity() == 0 || dir.find('\0') != std::string_view::npos) return -1;
  char* out = name;
  std::memcpy(out, dir.data(), dir.size());
  out += dir.size();
  *out = '\0';
  int unnamed = open(name, O_TMPFILE | O_RDWR, 0600);
  if (!dir.empty() && dir.back() != '/') *out++ = '/';
  std::memcpy(out, Temp_Prefix.data(), Temp_Prefix.size());
  out += Temp_Prefix.size();
  std::memcpy(out, Temp_Pattern.data(), Temp_Pattern.size());
  out += Temp_Pattern.size();
  *out = '\0';
  length = static_cast<std::size_t>(out - name);
  if (unnamed >= 0 && !Name_By_Descriptor(out, unnamed)) {
    close(unnamed);
    unnamed = -1;
  }
  if (unnamed < 0) return Make_Named_Temp_File(name, name_removed);
  name_removed = true;
  nameless = true;
  return unnamed;
}

bool Remove_Name(const char* name) noexcept { return unlink(name) == 0; }

// No stream translates here: every stream takes bytes as they are.
std::FILE* Stream_Over(int descriptor, const char* mode_string, bool) noexcept {
  return fdopen(descriptor, mode_string);
}

void Close_Descriptor(int descriptor) noexcept { close(descriptor); }

int Descriptor_Of(std::FILE* stream) noexcept { return fileno(stream); }

bool Is_Terminal(int descriptor) noexcept { return isatty(descriptor) == 1; }

// No text mode here: a file ends where its bytes do.
bool Ended_At_Stray_End_Mark(std::FILE*, std::size_t) noexcept { return false; }

// No stream here reads its line ends back, so the layer never asks; the
// call is still what it is on a host whose streams do: a read at the
// position where the stream's reads stopped, which leaves it there.
int Peek_File_Byte(std::FILE* stream) noexcept {
  const int descriptor = fileno(stream);
  const off_t position = lseek(descriptor, 0, SEEK_CUR);
  if (position < 0) return Peek_Failed;
  unsigned char byte = 0;
  ssize_t got = 0;
  do got = pread(descriptor, &byte, 1, position);
  while (got < 0 && errno == EINTR);
  if (got < 0) return Peek_Failed;
  return got == 0 ? EOF : byte;
}

std::size_t Usable_Size(void* block) noexcept { return malloc_usable_size(block); }

void Write_Standard_Error(const char* data, std::size_t length) noexcept {
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

}  // namespace textio
