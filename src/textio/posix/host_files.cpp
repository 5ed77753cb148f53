// Host file services over POSIX descriptors: open(2) without O_TRUNC,
// fstat, flock, ftruncate, mkstemp in $TMPDIR, unlink and fdopen. There is
// no text translation: streams are opened with the mode strings as given.
#include "textio/host_files.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

int Open_Descriptor(const char* name, Open_Access access, bool create) noexcept {
  int flags = access == Open_Access::Read ? O_RDONLY : access == Open_Access::Write ? O_WRONLY : O_RDWR;
  if (create) flags |= O_CREAT;
  return open(name, flags, 0666);
}

bool Identity_Of(int descriptor, File_Identity& identity) noexcept {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return false;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.inode = static_cast<std::uint64_t>(status.st_ino);
  identity.kind = S_ISREG(status.st_mode)    ? File_Kind::Regular
                  : S_ISDIR(status.st_mode)  ? File_Kind::Directory
                  : S_ISFIFO(status.st_mode) ? File_Kind::Pipe
                  : S_ISCHR(status.st_mode)  ? File_Kind::Character_Device
                                             : File_Kind::Other;
  return true;
}

// flock, not fcntl's record locks: those belong to the process and go as
// soon as any of its descriptors on the file is closed.
Lock_Result Lock_For_Writing(int descriptor) noexcept {
  if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) return Lock_Result::Locked;
  return errno == EWOULDBLOCK ? Lock_Result::Held_Elsewhere : Lock_Result::Failed;
}

bool Empty_File(int descriptor) noexcept { return ftruncate(descriptor, 0) == 0; }

std::size_t Temp_Name_Capacity() noexcept {
  const std::size_t needed = Temp_Directory().size() + 1 + Temp_Prefix.size() + Temp_Pattern.size();
  return needed <= Longest_Temp_Name ? needed : 0;
}

// $TMPDIR/vesk-XXXXXX, made exclusively by mkstemp, its name removed at
// once: the open descriptor keeps the file.
int Make_Temp_File(char* name, std::size_t& length, bool& name_removed) noexcept {
  const std::string_view dir = Temp_Directory();
  if (Temp_Name_Capacity() == 0 || dir.find('\0') != std::string_view::npos) return -1;
  const bool slash = !dir.empty() && dir.back() == '/';
  char* out = name;
  std::memcpy(out, dir.data(), dir.size());
  out += dir.size();
  if (!slash) *out++ = '/';
  std::memcpy(out, Temp_Prefix.data(), Temp_Prefix.size());
  out += Temp_Prefix.size();
  std::memcpy(out, Temp_Pattern.data(), Temp_Pattern.size());
  out += Temp_Pattern.size();
  *out = '\0';
  length = static_cast<std::size_t>(out - name);
  const int descriptor = mkstemp(name);
  if (descriptor < 0) return -1;
  name_removed = unlink(name) == 0;
  return descriptor;
}

bool Remove_Name(const char* name) noexcept { return unlink(name) == 0; }

std::FILE* Stream_Over(int descriptor, const char* mode_string) noexcept { return fdopen(descriptor, mode_string); }

void Close_Descriptor(int descriptor) noexcept { close(descriptor); }

int Descriptor_Of(std::FILE* stream) noexcept { return fileno(stream); }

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
