// The wrapped calls. Each asks the plan whether it is the one to fail; if
// not, it calls the real one. A stream the layer makes over a descriptor
// is a stream over the plan's read, write and close of that descriptor,
// so that the C library's own reads and writes fail where planned, at the
// buffer's edge wherever it falls.
#include "fault_plan.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
// The linker's wrap option sends a call of open to __wrap_open and a call of __real_open to the
// host's own function. Calls with 64-bit file offsets can arrive under either name, so both
// spellings are wrapped.
int __real_open(const char* name, int flags, ...);
int __real_open64(const char* name, int flags, ...);
int __real_close(int descriptor);
int __real_fstat(int descriptor, struct stat* status);
int __real_fstat64(int descriptor, struct stat64* status);
int __real_flock(int descriptor, int operation);
int __real_fcntl(int descriptor, int command, ...);
int __real_fcntl64(int descriptor, int command, ...);
int __real_ftruncate(int descriptor, off_t length);
int __real_ftruncate64(int descriptor, off64_t length);
int __real_unlink(const char* name);
int __real_linkat(int from_folder, const char* from, int to_folder, const char* to, int flags);
int __real_fstatat(int folder, const char* name, struct stat* status, int flags);
int __real_fstatat64(int folder, const char* name, struct stat64* status, int flags);
std::FILE* __real_fdopen(int descriptor, const char* mode);
int __real_fclose(std::FILE* stream);
int __real_fileno(std::FILE* stream);
void* __real_malloc(std::size_t size);
}

namespace fault_plan {
namespace {

// This state is plain and unlocked: the counting holds for calls made from one thread.
Plan armed;
int seen[Operation_Count] = {};
bool reached = false;
bool in_cleanup = false;
bool unnamed_make_failed = false;

// The names whose unlink failed in the clean-up (only temporary files are
// unlinked there; a run makes one at most, so a few slots are plenty).
constexpr int Name_Slots = 4;
// The room includes the closing zero, so the longest name kept has 4095 characters.
constexpr std::size_t Name_Room = 4096;
char cleanup_failures[Name_Slots][Name_Room] = {};
int cleanup_failure_count = 0;

// True (errno set) when this call of `operation` is to fail.
bool Fails(Operation operation) noexcept {
  if (operation == Operation::None) return false;
  // Every call counts, failing or not, from 1 and over both faults together: a fault with count 3
  // fails the third call of its operation after Arm.
  const int count = ++seen[static_cast<int>(operation)];
  for (const Fault& fault : armed.faults) {
    if (fault.operation != operation) continue;
    // With count 2, a single fault fails call 2 alone; one for ever fails calls 2, 3, 4 and so on.
    // If both faults fit the same call, the first in the plan gives the error.
    if (count == fault.count || (fault.for_ever && count > fault.count)) {
      reached = true;
      errno = fault.error;
      return true;
    }
  }
  return false;
}

// An open the plan fails; one that was to make a file without a name is
// noted, as the program then makes that file under its name.
bool Open_Fails(int flags) noexcept {
  if (!Fails(Operation::Open)) return false;
  // O_TMPFILE shares a bit with O_DIRECTORY, so the whole mask is compared; a test for any common
  // bit would also take the opening of a folder for an unnamed file.
  if ((flags & O_TMPFILE) == O_TMPFILE) unnamed_make_failed = true;
  return true;
}

// A file system without files that have no name refuses them at once.
bool Refused_As_Unnamed(int flags) noexcept {
  // This refusal sets neither reached nor unnamed_make_failed, as it is a trait of the planned
  // host and not one of its faults.
  if (!armed.no_unnamed_files || (flags & O_TMPFILE) != O_TMPFILE) return false;
  errno = EOPNOTSUPP;
  return true;
}

// The streams made over descriptors, so that fileno can answer for them.
struct Cookie {
  int descriptor;
};
constexpr int Stream_Slots = 16;
// Slot k here belongs to cookies[k]; a null stream marks the slot as free.
std::FILE* streams[Stream_Slots] = {};
Cookie cookies[Stream_Slots] = {};

// Runs once for each request the C library makes for data, so the Read count depends on the
// stream's buffer size and not on how many characters the program takes.
ssize_t Cookie_Read(void* cookie, char* data, std::size_t size) {
  if (Fails(Operation::Read)) return -1;
  return read(static_cast<Cookie*>(cookie)->descriptor, data, size);
}

ssize_t Cookie_Write(void* cookie, const char* data, std::size_t size) {
  if (Fails(Operation::Write)) return -1;
  return write(static_cast<Cookie*>(cookie)->descriptor, data, size);
}

// Seeking has no operation in the plan and is not counted. The new offset from the file's start
// goes back through `position`, as the C library expects.
int Cookie_Seek(void* cookie, off64_t* position, int whence) {
  const off64_t at = lseek64(static_cast<Cookie*>(cookie)->descriptor, *position, whence);
  if (at < 0) return -1;
  *position = at;
  return 0;
}

// Finds its slot by the cookie's address and frees it for the next stream. It calls __real_close
// because a plain close would pass through __wrap_close and count the same close twice.
int Cookie_Close(void* cookie) {
  auto* const own = static_cast<Cookie*>(cookie);
  for (int k = 0; k < Stream_Slots; ++k) {
    if (&cookies[k] == own) streams[k] = nullptr;
  }
  // A failed close still closes the descriptor, as the host's does.
  const bool fails = Fails(Operation::Close);
  const int closed = __real_close(own->descriptor);
  return fails ? -1 : closed;
}

}  // namespace

// Starts a new run with all counts at zero. Reached, Unnamed_Make_Failed and Cleanup_Unlink_Failed
// must be asked before the next Arm, which wipes their answers. The stream slots are kept, since
// streams may still be open across the call and fileno must go on answering for them.
void Arm(const Plan& plan) noexcept {
  armed = plan;
  std::memset(seen, 0, sizeof seen);
  reached = false;
  in_cleanup = false;
  unnamed_make_failed = false;
  cleanup_failure_count = 0;
}

bool Reached() noexcept { return reached; }

bool Unnamed_Make_Failed() noexcept { return unnamed_make_failed; }

void Enter_Cleanup() noexcept { in_cleanup = true; }

// Drops the name silently outside the clean-up, when the four slots are taken or when it is too
// long; Cleanup_Unlink_Failed then answers false for it. The length check is what lets strcpy fit.
void Note_Unlink_Failure(const char* name) noexcept {
  if (!in_cleanup || cleanup_failure_count == Name_Slots || std::strlen(name) >= Name_Room) return;
  std::strcpy(cleanup_failures[cleanup_failure_count++], name);
}

// Compares the text exactly, so the caller must spell the path as the unlink call did.
bool Cleanup_Unlink_Failed(const char* name) noexcept {
  for (int k = 0; k < cleanup_failure_count; ++k) {
    if (std::strcmp(cleanup_failures[k], name) == 0) return true;
  }
  return false;
}

// Turns any number into an error that suits the operation, by remainder: choice 7 for Write gives
// 7 % 5 = 2, hence EFBIG.
int Error_For(Operation operation, unsigned choice) noexcept {
  static const int read_errors[] = {EIO, EINTR, EAGAIN};
  static const int write_errors[] = {EIO, ENOSPC, EFBIG, EINTR, EPIPE};
  static const int open_errors[] = {EACCES, ENOMEM, EIO, EMFILE, ENOSPC, EINTR};
  static const int close_errors[] = {EIO, EINTR, ENOSPC};
  static const int status_errors[] = {EIO, ENOMEM, EOVERFLOW, EACCES};
  static const int lock_errors[] = {EWOULDBLOCK, ENOLCK, EOPNOTSUPP, EINVAL, EIO, EINTR, ENOMEM};
  static const int truncate_errors[] = {EIO, EINTR, EFBIG, EPERM};
  static const int unlink_errors[] = {EIO, EACCES, EBUSY};
  static const int stream_errors[] = {ENOMEM, EINVAL};
  static const int allocate_errors[] = {ENOMEM};
  static const int name_errors[] = {EIO, ENOSPC, EPERM, EEXIST, EINVAL, EDQUOT};
  // The list is taken by reference to keep its array type; by value it would become a pointer and
  // sizeof would no longer give its length.
  const auto pick = [choice](const auto& errors) { return errors[choice % (sizeof errors / sizeof errors[0])]; };
  switch (operation) {
    case Operation::Read:
      return pick(read_errors);
    case Operation::Write:
      return pick(write_errors);
    case Operation::Open:
      return pick(open_errors);
    case Operation::Close:
      return pick(close_errors);
    case Operation::Status:
      return pick(status_errors);
    case Operation::Lock:
      return pick(lock_errors);
    case Operation::Truncate:
      return pick(truncate_errors);
    case Operation::Unlink:
      return pick(unlink_errors);
    case Operation::Stream:
      return pick(stream_errors);
    case Operation::Allocate:
      return pick(allocate_errors);
    case Operation::Name:
      return pick(name_errors);
    // Fails turns None away before it looks at any error, so the EIO given here is never raised.
    case Operation::None:
      break;
  }
  return EIO;
}

}  // namespace fault_plan

using fault_plan::Fails;
using fault_plan::Operation;

extern "C" {

int __wrap_open(const char* name, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const auto mode = static_cast<mode_t>(va_arg(arguments, unsigned));
  va_end(arguments);
  // The refusal comes first and skips the count: with no unnamed files and an Open fault at count
  // 1, the refused open passes uncounted and the next ordinary open fails.
  if (fault_plan::Refused_As_Unnamed(flags) || fault_plan::Open_Fails(flags)) return -1;
  return __real_open(name, flags, mode);
}

int __wrap_open64(const char* name, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const auto mode = static_cast<mode_t>(va_arg(arguments, unsigned));
  va_end(arguments);
  if (fault_plan::Refused_As_Unnamed(flags) || fault_plan::Open_Fails(flags)) return -1;
  return __real_open64(name, flags, mode);
}

// The real close runs even when failure is reported, so the descriptor is gone either way and
// repeated runs don't pile up open ones.
int __wrap_close(int descriptor) {
  const bool fails = Fails(Operation::Close);
  const int closed = __real_close(descriptor);
  return fails ? -1 : closed;
}

int __wrap_fstat(int descriptor, struct stat* status) {
  if (Fails(Operation::Status)) return -1;
  return __real_fstat(descriptor, status);
}

int __wrap_fstat64(int descriptor, struct stat64* status) {
  if (Fails(Operation::Status)) return -1;
  return __real_fstat64(descriptor, status);
}

int __wrap_flock(int descriptor, int operation) {
  if (Fails(Operation::Lock)) return -1;
  return __real_flock(descriptor, operation);
}

int __wrap_fcntl(int descriptor, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* const argument = va_arg(arguments, void*);
  va_end(arguments);
  // Only this command counts, sharing the Lock count with flock; other commands go straight
  // through. The argument travels as a pointer whichever kind the command takes.
  if (command == F_OFD_SETLK && Fails(Operation::Lock)) return -1;
  return __real_fcntl(descriptor, command, argument);
}

int __wrap_fcntl64(int descriptor, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* const argument = va_arg(arguments, void*);
  va_end(arguments);
  if (command == F_OFD_SETLK && Fails(Operation::Lock)) return -1;
  return __real_fcntl64(descriptor, command, argument);
}

int __wrap_ftruncate(int descriptor, off_t length) {
  if (Fails(Operation::Truncate)) return -1;
  return __real_ftruncate(descriptor, length);
}

int __wrap_ftruncate64(int descriptor, off64_t length) {
  if (Fails(Operation::Truncate)) return -1;
  return __real_ftruncate64(descriptor, length);
}

int __wrap_fstatat(int folder, const char* name, struct stat* status, int flags) {
  if (Fails(Operation::Status)) return -1;
  return __real_fstatat(folder, name, status, flags);
}

int __wrap_fstatat64(int folder, const char* name, struct stat64* status, int flags) {
  if (Fails(Operation::Status)) return -1;
  return __real_fstatat64(folder, name, status, flags);
}

int __wrap_unlink(const char* name) {
  if (Fails(Operation::Unlink)) {
    // Only a planned failure is noted, and the file stays on disk; a failure of the real unlink is
    // returned without a note.
    fault_plan::Note_Unlink_Failure(name);
    return -1;
  }
  return __real_unlink(name);
}

int __wrap_linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  if (Fails(Operation::Name)) return -1;
  return __real_linkat(from_folder, from, to_folder, to, flags);
}

// The lying host: its close writes out what is buffered and closes, but
// says it succeeded whatever its write did.
int __wrap_fclose(std::FILE* stream) {
  // No fault is asked for here: closing a stream from __wrap_fdopen runs Cookie_Write for buffered
  // bytes and then Cookie_Close, which do their own counting.
  const int closed = __real_fclose(stream);
  return fault_plan::armed.lying_close ? 0 : closed;
}

std::FILE* __wrap_fdopen(int descriptor, const char* mode) {
  // After a failure the descriptor is still open and still the caller's to close.
  if (Fails(Operation::Stream)) return nullptr;
  for (int k = 0; k < fault_plan::Stream_Slots; ++k) {
    if (fault_plan::streams[k] != nullptr) continue;
    fault_plan::cookies[k].descriptor = descriptor;
    cookie_io_functions_t functions{};
    functions.read = fault_plan::Cookie_Read;
    functions.write = fault_plan::Cookie_Write;
    functions.seek = fault_plan::Cookie_Seek;
    functions.close = fault_plan::Cookie_Close;
    std::FILE* const stream = fopencookie(&fault_plan::cookies[k], mode, functions);
    // If fopencookie fails, this stores null and the slot stays free.
    fault_plan::streams[k] = stream;
    return stream;
  }
  errno = EMFILE;
  return nullptr;
}

int __wrap_fileno(std::FILE* stream) {
  for (int k = 0; k < fault_plan::Stream_Slots; ++k) {
    // Free slots hold null, so without the null check a null stream would match one and get a
    // stale descriptor. The C library has no descriptor of its own for a cookie stream, hence this
    // lookup.
    if (stream != nullptr && fault_plan::streams[k] == stream) return fault_plan::cookies[k].descriptor;
  }
  return __real_fileno(stream);
}

void* __wrap_malloc(std::size_t size) {
  // Fails uses only static storage; an allocation inside it could lead back here without end.
  if (Fails(Operation::Allocate)) return nullptr;
  return __real_malloc(size);
}

}  // extern "C"
