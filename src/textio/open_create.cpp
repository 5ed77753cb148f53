// Opening and creating files: one procedure in named steps, in the order
// that decides which failure a bad request gets. Everything that can fail
// for lack of memory is allocated before the host open, so a run that runs
// out of memory never leaves a file emptied or half made behind it.
#include "textio/open_create.hpp"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "textio/file_lists.hpp"
#include "textio/form.hpp"
#include "textio/host_names.hpp"
#include "textio/memory_budget.hpp"
#include "textio/messages.hpp"
#include "textio/standard_files.hpp"
#include "textio/stream_buffer.hpp"

namespace textio {
namespace {

constexpr std::string_view Temp_Prefix = "vesk-";
constexpr std::string_view Temp_Pattern = "XXXXXX";  // what mkstemp fills in

// What an open under way has taken so far; given back unless the open
// completes and the record keeps it.
struct Pending_Open {
  char* form = nullptr;
  char* name = nullptr;
  Text_File* record = nullptr;
  int temp_fd = -1;

  Pending_Open() = default;
  Pending_Open(const Pending_Open&) = delete;
  Pending_Open& operator=(const Pending_Open&) = delete;
  ~Pending_Open() {
    Release(record);
    Release(name);
    Release(form);
    if (temp_fd >= 0) close(temp_fd);
  }
};

char* Copy_Text(std::string_view text) {
  auto* copy = static_cast<char*>(Allocate(text.size() + 1));
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

// Makes a new temporary file exclusively and lists its name at once.
// Returns the descriptor that created it: the stream is made from it, so
// nothing can be put in the file's place between making and opening it.
int Make_Temp_File(std::string_view& name) {
  const std::string_view dir = Temp_Directory();
  const bool slash = !dir.empty() && dir.back() == '/';
  const std::size_t length = dir.size() + (slash ? 0 : 1) + Temp_Prefix.size() + Temp_Pattern.size();
  if (length >= PATH_MAX) Raise(messages::No_Temporary_Name);
  Temp_File_Entry* entry = New_Temp_File_Entry(length);
  char* out = entry->name;
  std::memcpy(out, dir.data(), dir.size());
  out += dir.size();
  if (!slash) *out++ = '/';
  std::memcpy(out, Temp_Prefix.data(), Temp_Prefix.size());
  out += Temp_Prefix.size();
  std::memcpy(out, Temp_Pattern.data(), Temp_Pattern.size());
  out[Temp_Pattern.size()] = '\0';
  const int fd = dir.find('\0') == std::string_view::npos ? mkstemp(entry->name) : -1;
  if (fd < 0) {
    Release(entry);
    Raise(messages::No_Temporary_Name);
  }
  Add_Temp_File(entry);
  name = std::string_view(entry->name, entry->length);
  return fd;
}

const char* Mode_String(File_Mode mode, bool creating) noexcept {
  switch (mode) {
    case File_Mode::In_File:
      return creating ? "w+" : "r";
    case File_Mode::Append_File:
      return creating ? "w+" : "r+";
    case File_Mode::Out_File:
      break;
  }
  return "w";
}

// The folded copy of the form, kept by the record, and its "shared"
// parameter.
Shared_Status Take_Form(Pending_Open& pending, std::string_view form) {
  pending.form = static_cast<char*>(Allocate(form.size() + 1));
  Fold_Form(form, pending.form);
  pending.form[form.size()] = '\0';
  return Shared_Parameter({pending.form, form.size()});
}

// The full name, kept by the record. A name with a NUL byte in it names no
// file; cutting it at the NUL would open some other file than the one
// asked for.
std::string_view Take_Full_Name(Pending_Open& pending, std::string_view name) {
  if (name.find('\0') != std::string_view::npos) Raise(messages::Open_Failed_No_Such_Name);
  char full[PATH_MAX];
  const std::size_t full_length = Full_Name(name, full, sizeof full);
  if (full_length == 0) Raise(messages::No_Full_Name);
  pending.name = Copy_Text({full, full_length});
  return {pending.name, full_length};
}

// The file the name stands for now, before anything is opened: what the
// same-file test compares. False when there is none yet.
bool Identity_Before_Open(const Pending_Open& pending, const char* host_name, struct stat& identity) noexcept {
  if (pending.temp_fd >= 0) return fstat(pending.temp_fd, &identity) == 0;
  return stat(host_name, &identity) == 0;
}

// The file already open that the new one would share its stream with, or
// null. Raises USE_ERROR "s-fileio:867" when the same file is open and the
// sharing rules do not allow a second use.
File_Handle Same_File(std::string_view full_name, const struct stat* identity, Shared_Status shared) {
  for (File_Handle other = Open_Files_Head(); other != nullptr; other = other->next) {
    const bool same_name = other->Name() == full_name;
    const bool same_inode = identity != nullptr && other->has_identity && !other->is_system_file &&
                            other->device == identity->st_dev && other->inode == identity->st_ino;
    if (!same_name && !same_inode) continue;
    if (shared == Shared_Status::None || other->shared_status == Shared_Status::None) {
      Raise(messages::Same_File_Open);
    }
    if (shared == Shared_Status::Yes && other->shared_status == Shared_Status::Yes) return other;
  }
  return nullptr;
}

// Creating must not empty the file that standard input is being read from,
// nor start a second stream over the file standard output writes to. Only
// regular files are compared: a pipe or a terminal reached by another name
// (/dev/stdout, say) is still a fine place for the table. Standard error
// is left out, as nothing but the report is ever written to it.
void Refuse_Standard_File(const struct stat& target) {
  if (!S_ISREG(target.st_mode)) return;
  for (const File_Handle standard : {Standard_Input(), Standard_Output()}) {
    struct stat status {};
    if (fstat(fileno(standard->stream), &status) == 0 && S_ISREG(status.st_mode) && status.st_dev == target.st_dev &&
        status.st_ino == target.st_ino) {
      Raise(messages::Same_File_Open);
    }
  }
}

// A host open that failed for want of memory is that, not a naming
// problem: it must not be reported as a missing or unusable file.
[[noreturn]] void Raise_Host_Open_Failure(std::string_view name) {
  if (errno == ENOMEM) Raise(messages::Heap_Exhausted);
  if (Name_Exists(name)) Raise(messages::Open_Failed_Name_Exists);
  Raise(messages::Open_Failed_No_Such_Name);
}

// The host stream: from the descriptor that made a temporary file, or
// opened by the name as the caller gave it.
std::FILE* Open_Host_Stream(Pending_Open& pending, const char* host_name, std::string_view name,
                            const char* mode_string) {
  if (pending.temp_fd >= 0) {
    std::FILE* stream = fdopen(pending.temp_fd, mode_string);
    if (stream == nullptr) {
      if (errno == ENOMEM) Raise(messages::Heap_Exhausted);
      Raise(messages::Open_Failed_Name_Exists);
    }
    pending.temp_fd = -1;
    return stream;
  }
  std::FILE* stream = std::fopen(host_name, mode_string);
  if (stream == nullptr) Raise_Host_Open_Failure(name);
  // stdio opens a directory for reading without complaint and fails only
  // at the first read; it exists but cannot be read as a file.
  struct stat opened {};
  if (fstat(fileno(stream), &opened) == 0 && S_ISDIR(opened.st_mode)) {
    std::fclose(stream);
    Raise(messages::Open_Failed_Name_Exists);
  }
  return stream;
}

// The record, in the block taken for it, with what the pending open holds;
// chained into Open_Files. The identity stored is the one after the open:
// the file the stream really is.
File_Handle Make_Record(Pending_Open& pending, std::FILE* stream, std::string_view full_name, std::size_t form_length,
                        File_Mode mode, Shared_Status shared) noexcept {
  Use_Caller_Locking(stream);
  Text_File* record = new (pending.record) Text_File(Initial_Record(stream, full_name, mode));
  pending.record = nullptr;
  pending.name = nullptr;
  record->form = pending.form;
  record->form_length = form_length;
  pending.form = nullptr;
  record->is_regular_file = Is_Regular_Stream(stream);
  record->shared_status = shared;
  struct stat identity_after_open {};
  record->has_identity = fstat(fileno(stream), &identity_after_open) == 0;
  record->device = identity_after_open.st_dev;
  record->inode = identity_after_open.st_ino;
  Chain_File(record);
  return record;
}

void Open_Or_Create(File_Handle& file, File_Mode mode, std::string_view name, std::string_view form, bool creating) {
  if (file != nullptr) Raise(messages::Handle_Already_Open);
  Pending_Open pending;
  const Shared_Status shared = Take_Form(pending, form);

  const bool temporary = name.empty();
  if (temporary) {
    if (!creating) Raise(messages::Empty_Name);
    pending.temp_fd = Make_Temp_File(name);
  } else if (name.size() > max_path_len) {
    Raise(messages::Name_Too_Long);
  }
  const std::string_view full_name = Take_Full_Name(pending, name);

  char host_name[PATH_MAX];
  std::memcpy(host_name, name.data(), name.size());
  host_name[name.size()] = '\0';
  struct stat identity {};
  const bool has_identity = Identity_Before_Open(pending, host_name, identity);

  File_Handle sharing = nullptr;
  if (shared != Shared_Status::No) {
    if (creating && has_identity) Refuse_Standard_File(identity);
    sharing = Same_File(full_name, has_identity ? &identity : nullptr, shared);
  }

  const char* mode_string = Mode_String(mode, creating);
  if (!creating && mode_string[0] != 'r' && !Name_Exists(name)) Raise(messages::Output_Name_Missing);

  // Taken before the host open, so that running out of memory here leaves
  // no file emptied or made.
  pending.record = static_cast<Text_File*>(Allocate(sizeof(Text_File)));
  std::FILE* const stream =
      sharing != nullptr ? sharing->stream : Open_Host_Stream(pending, host_name, name, mode_string);
  file = Make_Record(pending, stream, full_name, form.size(), mode, shared);

  if (mode == File_Mode::Append_File && std::fseek(stream, 0, SEEK_END) != 0) {
    Raise(messages::Append_Position_Failed);
  }
}

}  // namespace

void Open(File_Handle& file, File_Mode mode, std::string_view name, std::string_view form) {
  Open_Or_Create(file, mode, name, form, false);
}

void Create(File_Handle& file, File_Mode mode, std::string_view name, std::string_view form) {
  Open_Or_Create(file, mode, name, form, true);
}

}  // namespace textio
