// The output's life cycle over the host's calls. A file to be made is
// looked for first and opened as it is when there; else it is made without
// a name, or as a new file under the name so that the run knows it made
// it. Should the name come and go between the tries, the last is the plain
// open that makes the file where the name leads (a dangling symbolic link
// too), never taken for a file the run made.
#include "textio/output_file.hpp"

#include <cerrno>

namespace textio {

bool Make_Output(const char* name, Open_Access access, bool unnamed_allowed, Output_File& file) noexcept {
  file = Output_File{};
  if (unnamed_allowed) {
    file.descriptor = Open_By_Name(name, access, Open_Way::Existing);
    if (file.descriptor >= 0) return true;
    if (errno != ENOENT) return false;
    file.descriptor = Make_Unnamed_Beside(name, access);
    if (file.descriptor >= 0) {
      file.origin = Output_Origin::Made_Unnamed;
      return true;
    }
  }
  constexpr int Tries = 3;
  for (int attempt = 0; attempt < Tries; ++attempt) {
    file.descriptor = Open_By_Name(name, access, Open_Way::New);
    if (file.descriptor >= 0) {
      file.origin = Output_Origin::Made_Named;
      return true;
    }
    if (errno != EEXIST) return false;
    file.descriptor = Open_By_Name(name, access, Open_Way::Existing);
    if (file.descriptor >= 0) return true;
    if (errno != ENOENT) return false;
  }
  file.descriptor = Open_By_Name(name, access, Open_Way::Either);
  return file.descriptor >= 0;
}

bool Name_Output(Output_File& file, int descriptor, const char* name) noexcept {
  if (file.origin != Output_Origin::Made_Unnamed) return true;
  if (!Link_Name(descriptor, name)) return false;
  file.origin = Output_Origin::Made_Named;
  return true;
}

bool Output_Still_At_Name(const Output_File& file, const char* name, const File_Identity& identity) noexcept {
  return file.origin != Output_Origin::Found || Name_Leads_To(name, identity);
}

void Abandon_Output(Output_File& file, std::FILE* stream, const char* name) noexcept {
  const int descriptor = stream != nullptr ? Descriptor_Of(stream) : file.descriptor;
  File_Identity identity{};
  const bool made_under_name =
      file.origin == Output_Origin::Made_Named && descriptor >= 0 && Identity_Of(descriptor, identity);
  if (stream != nullptr) {
    std::fclose(stream);
  } else if (file.descriptor >= 0) {
    Close_Descriptor(file.descriptor);
  }
  if (made_under_name) Remove_Made_File(name, identity);
  file = Output_File{};
}

}  // namespace textio
