// Closing a file: the line termination an output file gets, then the host
// close, checked as hard as a write. A failed host close still closes the
// file.
#include "textio/close.hpp"

#include <cstdio>

#include "textio/file_lists.hpp"
#include "textio/memory_budget.hpp"
#include "textio/messages.hpp"
#include "textio/put.hpp"
#include "textio/standard_files.hpp"
#include "textio/stream_buffer.hpp"

namespace textio {
namespace {

bool Stream_Used_Elsewhere(File_Handle file) noexcept {
  for (File_Handle other = Open_Files_Head(); other != nullptr; other = other->next) {
    if (other != file && other->stream == file->stream) return true;
  }
  return false;
}

// Closes a stream that was written and says whether every byte it was
// given reached the host. Some C libraries' close reports success although
// its own last write failed (the Windows one under Wine does), so what is
// still buffered is written out first and that write's answer taken: the
// flush's result, or an error the stream noted during it. A write that had
// failed before was reported when it failed.
bool Close_Written_Stream(std::FILE* stream) noexcept {
  const bool failed_before = Stream_Error(stream);
  const bool flushed = std::fflush(stream) == 0 && (failed_before || !Stream_Error(stream));
  const bool closed = std::fclose(stream) == 0;
  return flushed && closed;
}

}  // namespace

void Close(File_Handle& file) {
  if (file == nullptr) Raise(messages::Close_Handle_Not_Open);
  Forget_Current(file);

  // Line termination: a partial last line is ended, and an output file
  // that received nothing gets a single line mark (never standard output
  // or standard error). Nothing for a file being read.
  if (file->mode != File_Mode::In_File) {
    const bool standard_output_or_error = file == Standard_Output() || file == Standard_Error();
    const bool received_nothing =
        !standard_output_or_error && file->line == 1 && file->page == 1 && file->mode == File_Mode::Out_File;
    if (file->col != 1 || received_nothing) New_Line(file, 1);
  }

  bool close_failed = false;
  if (!file->is_system_file) {
    const bool keep_stream = file->shared_status == Shared_Status::Yes && Stream_Used_Elsewhere(file);
    if (!keep_stream) {
      close_failed =
          file->mode == File_Mode::In_File ? std::fclose(file->stream) != 0 : !Close_Written_Stream(file->stream);
      // Only a stream no other file can share is given a buffer, so it
      // goes with the stream.
      Release(file->given_buffer);
    }
  }

  Unchain_File(file);
  if (!file->is_system_file) {
    Release(const_cast<char*>(file->name));
    Release(const_cast<char*>(file->form));
    Release(file);
  }
  file = nullptr;
  if (close_failed) Raise(messages::Host_Close_Failed);
}

}  // namespace textio
