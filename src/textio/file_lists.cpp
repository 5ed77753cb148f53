// The two lists: Open_Files chained through the records themselves, so that
// opening and closing never allocate for it, and Temp_Files as entries that
// carry their name in the same block.
#include "textio/file_lists.hpp"

#include <cstddef>
#include <new>

#include "textio/memory_budget.hpp"

namespace textio {
namespace {

File_Handle open_files = nullptr;
Temp_File_Entry* temp_files = nullptr;

}  // namespace

File_Handle Open_Files_Head() noexcept { return open_files; }

void Chain_File(File_Handle file) noexcept {
  file->prev = nullptr;
  file->next = open_files;
  if (open_files != nullptr) open_files->prev = file;
  open_files = file;
}

void Unchain_File(File_Handle file) noexcept {
  if (file->prev != nullptr) {
    file->prev->next = file->next;
  } else if (open_files == file) {
    open_files = file->next;
  }
  if (file->next != nullptr) file->next->prev = file->prev;
  file->next = nullptr;
  file->prev = nullptr;
}

Temp_File_Entry* Temp_Files_Head() noexcept { return temp_files; }

Temp_File_Entry* New_Temp_File_Entry(std::size_t length) {
  void* block = Allocate(sizeof(Temp_File_Entry) + length + 1);
  auto* entry =
      new (block) Temp_File_Entry{nullptr, length, false, static_cast<char*>(block) + sizeof(Temp_File_Entry)};
  entry->name[0] = '\0';
  return entry;
}

void Add_Temp_File(Temp_File_Entry* entry) noexcept {
  entry->next = temp_files;
  temp_files = entry;
}

Temp_File_Entry* Pop_Temp_File() noexcept {
  Temp_File_Entry* entry = temp_files;
  if (entry != nullptr) temp_files = entry->next;
  return entry;
}

}  // namespace textio
