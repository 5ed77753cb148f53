// Opening and creating files. Everything that can fail for lack of memory
// is allocated before the host open, so a run that runs out of memory never
// leaves a file emptied or half made behind it.
#include "textio/open_create.hpp"

#include <limits.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "textio/failure.hpp"
#include "textio/file_lists.hpp"
#include "textio/form.hpp"
#include "textio/host_names.hpp"
#include "textio/memory_budget.hpp"
#include "textio/standard_files.hpp"

namespace textio {
namespace {

constexpr std::string_view Temp_Prefix = "vesk-";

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
  const std::size_t length = dir.size() + (slash ? 0 : 1) + Temp_Prefix.size() + 6;
  if (length >= PATH_MAX) Raise(Error_Kind::USE_ERROR, "s-fileio:798");
  Temp_File_Entry* entry = New_Temp_File_Entry(length);
  char* out = entry->name;
  std::memcpy(out, dir.data(), dir.size());
  out += dir.size();
  if (!slash) *out++ = '/';
  std::memcpy(out, Temp_Prefix.data(), Temp_Prefix.size());
  out += Temp_Prefix.size();
  std::memcpy(out, "XXXXXX", 7);
  const int fd = dir.find('\0') == std::string_view::npos ? mkstemp(entry->name) : -1;
  if (fd < 0) {
    Release(entry);
    Raise(Error_Kind::USE_ERROR, "s-fileio:798");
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
    case File_Mode::Inout_File:
      break;
  }
  return "w";
}

// The file already open that the new one would share its stream with, or
// null. Raises USE_ERROR "s-fileio:867" when the same file is open and the
// sharing rules do not allow a second use.
File_Type Same_File(std::string_view full_name, const struct stat* identity, Shared_Status shared) {
  for (File_Type other = Open_Files_Head(); other != nullptr; other = other->next) {
    const bool same_name = other->Name() == full_name;
    const bool same_inode = identity != nullptr && other->has_identity && !other->is_system_file &&
                            other->device == identity->st_dev && other->inode == identity->st_ino;
    if (!same_name && !same_inode) continue;
    if (shared == Shared_Status::None || other->shared_status == Shared_Status::None) {
      Raise(Error_Kind::USE_ERROR, "s-fileio:867");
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
  for (const File_Type standard : {Standard_Input(), Standard_Output()}) {
    struct stat status {};
    if (fstat(fileno(standard->stream), &status) == 0 && S_ISREG(status.st_mode) && status.st_dev == target.st_dev &&
        status.st_ino == target.st_ino) {
      Raise(Error_Kind::USE_ERROR, "s-fileio:867");
    }
  }
}

// A host open that failed for want of memory is that, not a naming
// problem: it must not be reported as a missing or unusable file.
[[noreturn]] void Raise_Host_Open_Failure(std::string_view name) {
  if (errno == ENOMEM) Raise(Error_Kind::STORAGE_ERROR, "heap exhausted");
  if (Name_Exists(name)) Raise(Error_Kind::USE_ERROR, "s-fileio:937");
  Raise(Error_Kind::NAME_ERROR, "s-fileio:935");
}

void Open_Or_Create(File_Type& file, File_Mode mode, std::string_view name, std::string_view form, bool creating) {
  if (file != nullptr) Raise(Error_Kind::STATUS_ERROR, "s-fileio:738");
  Pending_Open pending;

  pending.form = static_cast<char*>(Allocate(form.size() + 1));
  Fold_Form(form, pending.form);
  pending.form[form.size()] = '\0';
  const Shared_Status shared = Shared_Parameter({pending.form, form.size()});

  const bool temporary = name.empty();
  if (temporary) {
    if (!creating) Raise(Error_Kind::NAME_ERROR, "s-fileio:792");
    pending.temp_fd = Make_Temp_File(name);
  } else if (name.size() > max_path_len) {
    Raise(Error_Kind::NAME_ERROR, "s-fileio:819");
  }

  // A name with a NUL byte in it names no file; cutting it at the NUL
  // would open some other file than the one asked for.
  if (name.find('\0') != std::string_view::npos) Raise(Error_Kind::NAME_ERROR, "s-fileio:935");
  char full[PATH_MAX];
  const std::size_t full_length = Full_Name(name, full, sizeof full);
  if (full_length == 0) Raise(Error_Kind::USE_ERROR, "s-fileio:831");
  pending.name = Copy_Text({full, full_length});

  char c_name[PATH_MAX];
  std::memcpy(c_name, name.data(), name.size());
  c_name[name.size()] = '\0';
  struct stat identity {};
  const bool has_identity = temporary ? fstat(pending.temp_fd, &identity) == 0 : stat(c_name, &identity) == 0;

  File_Type sharing = nullptr;
  if (shared != Shared_Status::No) {
    if (creating && has_identity) Refuse_Standard_File(identity);
    sharing = Same_File({full, full_length}, has_identity ? &identity : nullptr, shared);
  }

  const char* mode_string = Mode_String(mode, creating);
  if (!creating && mode_string[0] != 'r' && !Name_Exists(name)) Raise(Error_Kind::NAME_ERROR, "s-fileio:915");

  // Taken before the host open, so that running out of memory here leaves
  // no file emptied or made.
  pending.record = static_cast<Text_File*>(Allocate(sizeof(Text_File)));

  std::FILE* stream = nullptr;
  if (sharing != nullptr) {
    stream = sharing->stream;
  } else if (temporary) {
    stream = fdopen(pending.temp_fd, mode_string);
    if (stream == nullptr) {
      if (errno == ENOMEM) Raise(Error_Kind::STORAGE_ERROR, "heap exhausted");
      Raise(Error_Kind::USE_ERROR, "s-fileio:937");
    }
    pending.temp_fd = -1;
  } else {
    stream = std::fopen(c_name, mode_string);
    if (stream == nullptr) Raise_Host_Open_Failure(name);
    struct stat opened {};
    // stdio opens a directory for reading without complaint and fails only
    // at the first read; it exists but cannot be read as a file.
    if (fstat(fileno(stream), &opened) == 0 && S_ISDIR(opened.st_mode)) {
      std::fclose(stream);
      Raise(Error_Kind::USE_ERROR, "s-fileio:937");
    }
  }
  __fsetlocking(stream, FSETLOCKING_BYCALLER);

  Text_File* record = new (pending.record) Text_File(Initial_Record(stream, {pending.name, full_length}, mode));
  pending.record = nullptr;
  pending.name = nullptr;
  record->form = pending.form;
  record->form_length = form.size();
  pending.form = nullptr;
  record->is_regular_file = Is_Regular_Stream(stream);
  record->is_temporary_file = temporary;
  record->shared_status = shared;
  record->self = record;
  record->has_identity = fstat(fileno(stream), &identity) == 0;
  record->device = identity.st_dev;
  record->inode = identity.st_ino;
  Chain_File(record);
  file = record;

  if (mode == File_Mode::Append_File && std::fseek(stream, 0, SEEK_END) != 0) {
    Raise(Error_Kind::DEVICE_ERROR, "s-fileio:123");
  }
}

}  // namespace

void Open(File_Type& file, File_Mode mode, std::string_view name, std::string_view form) {
  Open_Or_Create(file, mode, name, form, false);
}

void Create(File_Type& file, File_Mode mode, std::string_view name, std::string_view form) {
  Open_Or_Create(file, mode, name, form, true);
}

}  // namespace textio
