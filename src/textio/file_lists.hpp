// The layer-wide lists: Open_Files (every open file, newest first) and
// Temp_Files (names of the temporary files made by Create, newest first).
// The program has one thread, so the lists need no lock.
#pragma once

#include <cstddef>

#include "textio/text_file.hpp"

namespace textio {

struct Temp_File_Entry {
  Temp_File_Entry* next;
  std::size_t length;
  bool name_removed;  // already taken out of its directory: nothing left to delete
  char* name;         // stored right after the entry, in the same block
};

File_Handle Open_Files_Head() noexcept;
void Chain_File(File_Handle file) noexcept;    // insert at the head
void Unchain_File(File_Handle file) noexcept;  // remove from wherever it is

Temp_File_Entry* Temp_Files_Head() noexcept;
// Makes an entry with room for a name of `length` characters; the caller
// fills the name in and then links it with Add_Temp_File.
Temp_File_Entry* New_Temp_File_Entry(std::size_t length);
void Add_Temp_File(Temp_File_Entry* entry) noexcept;
// Takes the newest entry off the list (null when empty); the caller
// releases it.
Temp_File_Entry* Pop_Temp_File() noexcept;

}  // namespace textio
