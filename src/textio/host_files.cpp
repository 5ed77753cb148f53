// Host file services over POSIX descriptors: open(2) without O_TRUNC,
// fstat, flock, ftruncate, mkstemp, unlink and fdopen.
#include "textio/host_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace textio {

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

int Make_Unique_File(char* name_template) noexcept { return mkstemp(name_template); }

bool Remove_Name(const char* name) noexcept { return unlink(name) == 0; }

std::FILE* Stream_Over(int descriptor, const char* mode_string) noexcept { return fdopen(descriptor, mode_string); }

void Close_Descriptor(int descriptor) noexcept { close(descriptor); }

}  // namespace textio
