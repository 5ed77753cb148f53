// Set_Buffer_Size. The buffer comes from the memory budget, since it is
// the program's own asking; it is no part of what the file needs, so a
// budget or a host that cannot give it leaves the host's buffer in place
// rather than ending the run. It lives until the stream is closed (Close
// releases it then).
#include "textio/set_buffer_size.hpp"

#include <cstdio>

#include "textio/host_files.hpp"
#include "textio/memory_budget.hpp"
#include "textio/messages.hpp"

namespace textio {

void Set_Buffer_Size(File_Handle file, std::size_t bytes) {
  if (file == nullptr) Raise(messages::Write_Handle_Not_Open);
  if (file->is_system_file || file->shared_status == Shared_Status::Yes || file->given_buffer != nullptr) return;
  if (bytes <= BUFSIZ) return;
  if (file->mode == File_Mode::In_File ? !file->is_regular_file : Is_Terminal(Descriptor_Of(file->stream))) return;
  auto* const buffer = static_cast<char*>(Allocate_If_Possible(bytes));
  if (buffer == nullptr) return;
  if (std::setvbuf(file->stream, buffer, _IOFBF, bytes) != 0) {
    Release(buffer);
    return;
  }
  file->given_buffer = buffer;
  file->given_buffer_size = bytes;
}

}  // namespace textio
