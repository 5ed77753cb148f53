// The final clean-up.
#include "textio/final_cleanup.hpp"

#include <unistd.h>

#include "textio/close.hpp"
#include "textio/file_lists.hpp"
#include "textio/memory_budget.hpp"

namespace textio {
namespace {

bool has_run = false;

}  // namespace

void Final_Cleanup() {
  // Set before anything is done, so a failure inside never runs it again.
  if (has_run) return;
  has_run = true;
  while (File_Type file = Open_Files_Head()) Close(file);
  while (Temp_File_Entry* entry = Take_Temp_File()) {
    unlink(entry->name);
    Release(entry);
  }
}

bool Final_Cleanup_Has_Run() noexcept { return has_run; }

}  // namespace textio
