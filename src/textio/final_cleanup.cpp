// The final clean-up. Temporary files are deleted however the closing
// ends: when a close fails, the failure still travels on, but the files
// whose names nobody was ever shown are removed on the way, rather than
// left to fill the disk that made the close fail.
#include "textio/final_cleanup.hpp"

#include "textio/close.hpp"
#include "textio/file_lists.hpp"
#include "textio/final_cleanup_internal.hpp"
#include "textio/host_files.hpp"
#include "textio/memory_budget.hpp"

namespace textio {
namespace {

bool has_run = false;

void Delete_Temp_Files() noexcept {
  while (Temp_File_Entry* entry = Pop_Temp_File()) {
    // A name already removed is not looked up again: by now another
    // process may have made a file of its own under it.
    if (!entry->name_removed) Remove_Name(entry->name);
    Release(entry);
  }
}

// Runs the deletion when the closing is over, whether it returned or a
// failure is passing through.
struct Temp_Files_Deleter {
  Temp_Files_Deleter() = default;
  Temp_Files_Deleter(const Temp_Files_Deleter&) = delete;
  Temp_Files_Deleter& operator=(const Temp_Files_Deleter&) = delete;
  ~Temp_Files_Deleter() { Delete_Temp_Files(); }
};

}  // namespace

void Final_Cleanup() {
  // Set before anything is done, so a failure inside never runs it again.
  if (has_run) return;
  has_run = true;
  const Temp_Files_Deleter deleter;
  while (File_Handle file = Open_Files_Head()) Close(file);
}

bool Final_Cleanup_Has_Run() noexcept { return has_run; }

void Allow_Final_Cleanup_Again() noexcept { has_run = false; }

}  // namespace textio
