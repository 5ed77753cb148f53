// Opening and creating files: one procedure in named steps, in the order
// that decides which failure a bad request gets. Everything that can fail
// for lack of memory is allocated before the host open, so a run that runs
// out of memory never leaves a file emptied or half made behind it.
//
// A file to be written is opened without being emptied. Only when the
// descriptor says what it is open on, that object is none of the files the
// run must not touch, and no other run is writing it, is it emptied: a name
// looked at twice could name two different files. A new file gets its name
// only once this run holds it, where the host can make a file without one,
// so that a refused run never has a file to take away that another run may
// be using.
#include "textio/open_create.hpp"

#include <cerrno>
#include <cstring>
#include <new>

#include "textio/file_lists.hpp"
#include "textio/form.hpp"
#include "textio/host_files.hpp"
#include "textio/host_names.hpp"
#include "textio/memory_budget.hpp"
#include "textio/messages.hpp"
#include "textio/output_file.hpp"
#include "textio/standard_files.hpp"
#include "textio/stream_buffer.hpp"

namespace textio {
namespace {

// What an open under way has taken so far; given back unless the open
// completes and the record keeps it. The file is let go of as its
// life cycle says (Abandon_Output), through the name it was opened by.
struct Pending_Open {
  char* form = nullptr;
  char* name = nullptr;        // the full name
  const char* host_name = "";  // the name the file is opened by
  Text_File* record = nullptr;
  Output_File file;  // its descriptor, until the stream holds it
  std::FILE* stream = nullptr;
  File_Identity identity{};

  Pending_Open() = default;
  Pending_Open(const Pending_Open&) = delete;
  Pending_Open& operator=(const Pending_Open&) = delete;
  ~Pending_Open() {
    Let_Go_Of_File();
    Release(record);
    Release(name);
    Release(form);
  }

  // Closes the file this try opened, so that another try can start.
  void Let_Go_Of_File() noexcept {
    Abandon_Output(file, stream, host_name);
    stream = nullptr;
  }
};

char* Copy_Text(std::string_view text) {
  auto* copy = static_cast<char*>(Allocate(text.size() + 1));
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

// Makes a new temporary file by the host's service and lists its name at
// once. The host removes the name as soon as the file is made and opened
// (or leaves it to go with the process), so whatever ends the process
// leaves nothing behind; when it could not, the final clean-up tries
// again. Returns the descriptor that made the file; `nameless` says no
// other process can ever open it.
int Make_Listed_Temp_File(std::string_view& name, bool& nameless) {
  const std::size_t capacity = Temp_Name_Capacity();
  if (capacity == 0) Raise(messages::No_Temporary_Name);
  Temp_File_Entry* entry = New_Temp_File_Entry(capacity);
  std::size_t length = 0;
  bool name_removed = false;
  const int descriptor = Make_Temp_File(entry->name, length, name_removed, nameless);
  if (descriptor < 0) {
    Release(entry);
    Raise(messages::No_Temporary_Name);
  }
  entry->length = length;
  entry->name_removed = name_removed;
  Add_Temp_File(entry);
  name = std::string_view(entry->name, entry->length);
  return descriptor;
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

// What a mode string asks of the host, in the terms of a descriptor: "w"
// empties, but only once the checks have passed.
struct Host_Request {
  Open_Access access;
  bool reads;
  bool writes;
  bool empties;  // and makes the file when it does not exist
};

Host_Request Request_For(const char* mode_string) noexcept {
  const bool plus = mode_string[1] == '+';
  const bool existing = mode_string[0] == 'r';
  return {.access = plus       ? Open_Access::Read_Write
                    : existing ? Open_Access::Read
                               : Open_Access::Write,
          .reads = plus || existing,
          .writes = plus || !existing,
          .empties = !existing};
}

// The folded copy of the form, kept by the record, and its "shared"
// parameter.
Shared_Status Keep_Form(Pending_Open& pending, std::string_view form) {
  pending.form = static_cast<char*>(Allocate(form.size() + 1));
  Fold_Form(form, pending.form);
  pending.form[form.size()] = '\0';
  return Shared_Parameter({pending.form, form.size()});
}

// The full name, kept by the record. A name with a NUL byte in it names no
// file; cutting it at the NUL would open some other file than the one
// asked for.
std::string_view Keep_Full_Name(Pending_Open& pending, std::string_view name) {
  if (name.find('\0') != std::string_view::npos) Raise(messages::Open_Failed_No_Such_Name);
  char full[Full_Name_Capacity];
  const std::size_t full_length = Full_Name(name, full, sizeof full);
  if (full_length == 0) Raise(messages::No_Full_Name);
  pending.name = Copy_Text({full, full_length});
  return {pending.name, full_length};
}

// The sharing rules between a new file and one already open on the same
// file: true when they share the open one's stream; USE_ERROR
// "s-fileio:867" when a second use is not allowed; false when each goes
// its own way.
bool Shares_With(const Text_File& other, Shared_Status shared) {
  if (shared == Shared_Status::None || other.shared_status == Shared_Status::None) Raise(messages::Same_File_Open);
  return shared == Shared_Status::Yes && other.shared_status == Shared_Status::Yes;
}

// The same-file test by name, before anything is opened: the open file
// whose stream the new one shares, or null.
File_Handle Same_Name(std::string_view full_name, Shared_Status shared) {
  for (File_Handle other = Open_Files_Head(); other != nullptr; other = other->next) {
    if (other->Name() == full_name && Shares_With(*other, shared)) return other;
  }
  return nullptr;
}

// The same test by identity, once the new file is open: one file reached
// under another name (a hard link, a symbolic link, a name swapped in by
// another process) is still the same file. The standard files are left to
// Refuse_Standard_File, whose rule differs: a pipe or a terminal behind
// standard output is a fine place for the table.
struct Identity_Match {
  File_Handle share_with = nullptr;
  bool open_in_this_run = false;
};

Identity_Match Same_Identity(const File_Identity& identity, Shared_Status shared) {
  Identity_Match match;
  for (File_Handle other = Open_Files_Head(); other != nullptr; other = other->next) {
    if (other->is_system_file || !Same_Object(other->identity, identity)) continue;
    match.open_in_this_run = true;
    if (shared != Shared_Status::No && Shares_With(*other, shared)) {
      match.share_with = other;
      break;
    }
  }
  return match;
}

// A run must not destroy or hang on its own standard files. A file to be
// written may not be the regular file behind any of them (that would empty
// what the user reads or a log being kept) nor standard input's own pipe
// (nobody would ever read what went in). A file to be read may not be the
// pipe or socket behind any of them: the run would read its own answers
// away from the dialogue, or wait for ever on bytes only it could write.
// Terminals and other devices, and a pipe behind standard output or
// standard error that is only written (/dev/stdout in a pipeline), stay
// allowed. The standard files' identities come from their descriptors,
// now; when one cannot be had, nothing can be ruled out, so the file is
// refused. This holds whatever the form says.
void Refuse_Standard_File(const File_Identity& target, bool reads, bool writes, const Failure_Message& unusable) {
  const bool regular = target.kind == File_Kind::Regular;
  const bool channel = target.kind == File_Kind::Pipe || target.kind == File_Kind::Socket;
  if (!(regular && writes) && !channel) return;
  for (const File_Handle standard : {Standard_Input(), Standard_Output(), Standard_Error()}) {
    File_Identity status{};
    if (!Identity_Of(Descriptor_Of(standard->stream), status)) Raise(unusable);
    if (status.kind != target.kind || !Same_Object(status, target)) continue;
    if (regular || reads || standard == Standard_Input()) Raise(messages::Same_File_Open);
  }
}

// A host open that failed for want of memory is that, not a naming
// problem: it must not be reported as a missing or unusable file. One that
// another holder's sharing refused is a file in use, as one another run
// holds is.
[[noreturn]] void Raise_Host_Open_Failure(std::string_view name) {
  if (errno == ENOMEM) Raise(messages::Heap_Exhausted);
  if (errno == EBUSY) Raise(messages::Same_File_Open);
  if (Name_Exists(name)) Raise(messages::Open_Failed_Name_Exists);
  Raise(messages::Open_Failed_No_Such_Name);
}

// A file to be emptied is the output, made when it is not there; any
// other must be there already.
bool Open_Host_File(Pending_Open& pending, const Host_Request& request, bool unnamed_allowed) noexcept {
  if (request.empties) return Make_Output(pending.host_name, request.access, unnamed_allowed, pending.file);
  pending.file = Output_File{};
  pending.file.descriptor = Open_By_Name(pending.host_name, request.access, Open_Way::Existing);
  return pending.file.descriptor >= 0;
}

// What the descriptor is open on. A directory opens for reading without
// complaint but cannot be read as a text file; and a file whose identity
// cannot be had could be any file, so it is not used.
File_Identity Identity_Of_Opened(int descriptor, const Failure_Message& unusable) {
  File_Identity identity{};
  if (!Identity_Of(descriptor, identity) || identity.kind == File_Kind::Directory) Raise(unusable);
  return identity;
}

// Only a regular file is locked (and emptied): a pipe or a device has no
// contents to lose, and two runs may well write to one terminal. A writer
// takes the exclusive lock, a reader the shared one, so that no run reads
// a file another is writing, nor empties one another is reading; nothing
// waits. A file this run already has open (which the sharing rules let
// through) is not locked against itself, nor is a file no other process
// can ever open. A temporary output that has a name for a moment is
// locked, but never refused for it: the name is the host's new one, gone at
// once or soon, so nothing of anyone's is at stake. Where the file system keeps no
// locks at all, the file is used unlocked: no other run can hold a lock
// there either, so refusing it would protect nothing and leave the user no
// way to write there.
// A writer that found the file there checks, once it holds the lock, that
// the name still leads to it.
void Lock_For_This_Run(Pending_Open& pending, const Identity_Match& match, bool writes, bool temporary, bool nameless) {
  if (pending.identity.kind != File_Kind::Regular || match.open_in_this_run || nameless) return;
  const Lock_Result result =
      writes ? Lock_For_Writing(pending.file.descriptor) : Lock_For_Reading(pending.file.descriptor);
  if (temporary) return;
  switch (result) {
    case Lock_Result::Locked:
      break;
    case Lock_Result::Unsupported:
      return;
    case Lock_Result::Held_Elsewhere:
      Raise(messages::Same_File_Open);
    case Lock_Result::Failed:
      Raise(messages::Open_Failed_Name_Exists);
  }
  if (writes && !Output_Still_At_Name(pending.file, pending.host_name, pending.identity)) {
    Raise(messages::Same_File_Open);
  }
}

// Whether the layer handles the file's line ends itself, its stream taking
// bytes as they are. A file that is only written stores its own. A regular
// file that is read has them read back by the layer, in the stream's
// buffer (block_as_text.hpp), where the host's line end is more than the
// line mark and the buffer is seen; any other keeps the host's text
// stream, whose reading rules stand.
bool Own_Line_Ends(File_Mode mode, File_Kind kind) noexcept {
  if (mode != File_Mode::In_File) return true;
  return Stored_Line_End.size() > 1 && Stream_Buffer::Sees_Buffer && kind == File_Kind::Regular;
}

// The stream over the checked descriptor, emptied last when the mode asks;
// the pending open holds it until the record does.
void Make_Stream(Pending_Open& pending, const char* mode_string, bool empties, bool own_line_ends,
                 const Failure_Message& unusable) {
  std::FILE* const stream = Stream_Over(pending.file.descriptor, mode_string, own_line_ends);
  if (stream == nullptr) {
    if (errno == ENOMEM) Raise(messages::Heap_Exhausted);
    Raise(unusable);
  }
  pending.stream = stream;
  pending.file.descriptor = -1;
  if (empties && pending.identity.kind == File_Kind::Regular && !Output_Unseen(pending.file) &&
      !Empty_File(Descriptor_Of(stream))) {
    Raise(unusable);
  }
}

// The record, in the block taken for it, with what the pending open holds;
// chained into Open_Files.
File_Handle Make_Record(Pending_Open& pending, std::FILE* stream, const File_Identity& identity,
                        std::string_view full_name, std::size_t form_length, File_Mode mode,
                        Shared_Status shared) noexcept {
  Use_Caller_Locking(stream);
  Text_File* record = new (pending.record) Text_File(Initial_Record(stream, full_name, mode));
  pending.record = nullptr;
  pending.name = nullptr;
  pending.stream = nullptr;
  pending.file = Output_File{};
  record->form = pending.form;
  record->form_length = form_length;
  pending.form = nullptr;
  record->is_regular_file = identity.kind == File_Kind::Regular;
  record->shared_status = shared;
  record->identity = identity;
  Chain_File(record);
  return record;
}

void Open_Or_Create(File_Handle& file, File_Mode mode, std::string_view name, std::string_view form, bool creating) {
  if (file != nullptr) Raise(messages::Handle_Already_Open);
  Pending_Open pending;
  const Shared_Status shared = Keep_Form(pending, form);

  const bool temporary = name.empty();
  bool nameless = false;
  if (temporary) {
    if (!creating) Raise(messages::Empty_Name);
    pending.file.descriptor = Make_Listed_Temp_File(name, nameless);
  } else if (name.size() > max_path_len) {
    Raise(messages::Name_Too_Long);
  }
  const std::string_view full_name = Keep_Full_Name(pending, name);
  File_Handle sharing = shared != Shared_Status::No ? Same_Name(full_name, shared) : nullptr;

  const char* mode_string = Mode_String(mode, creating);
  if (!creating && mode_string[0] != 'r' && !Name_Exists(name)) Raise(messages::Output_Name_Missing);
  const Host_Request request = Request_For(mode_string);

  // Taken before the host open, so that running out of memory here leaves
  // no file emptied or made.
  pending.record = static_cast<Text_File*>(Allocate(sizeof(Text_File)));
  const Failure_Message& unusable = temporary ? messages::No_Temporary_Name : messages::Open_Failed_Name_Exists;
  std::FILE* stream = nullptr;
  File_Identity identity{};
  char host_name[max_path_len + 1] = "";
  if (!temporary) {
    std::memcpy(host_name, name.data(), name.size());
    host_name[name.size()] = '\0';
  }
  pending.host_name = host_name;
  // A new output is made without a name first, so that no other run sees it
  // before this one holds it; it gets its name only once every check has
  // passed. When the name turns up meanwhile, or cannot be given that way,
  // the open is made again the named way, which finds the file that is there.
  bool unnamed_allowed = true;
  bool own_line_ends = false;
  while (sharing == nullptr) {
    if (!temporary) {
      if (!Open_Host_File(pending, request, unnamed_allowed)) Raise_Host_Open_Failure(name);
    }
    pending.identity = Identity_Of_Opened(pending.file.descriptor, unusable);
    Refuse_Standard_File(pending.identity, request.reads, request.writes, unusable);
    const Identity_Match match = Same_Identity(pending.identity, shared);
    sharing = match.share_with;
    if (sharing != nullptr) break;
    Lock_For_This_Run(pending, match, request.writes, temporary, nameless);
    own_line_ends = Own_Line_Ends(mode, pending.identity.kind);
    Make_Stream(pending, mode_string, request.empties, own_line_ends, unusable);
    if (Name_Output(pending.file, Descriptor_Of(pending.stream), host_name)) {
      stream = pending.stream;
      identity = pending.identity;
      break;
    }
    pending.Let_Go_Of_File();
    unnamed_allowed = false;
  }
  if (sharing != nullptr) {
    stream = sharing->stream;
    identity = sharing->identity;
    own_line_ends = sharing->own_line_ends;
  }
  file = Make_Record(pending, stream, identity, full_name, form.size(), mode, shared);
  file->own_line_ends = own_line_ends;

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
