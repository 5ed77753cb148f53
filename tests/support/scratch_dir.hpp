// A fresh directory for one test, removed with everything in it afterwards,
// and small helpers to write and read whole files in it.
#pragma once

#include <string>

namespace test_support {

class Scratch_Dir {
 public:
  Scratch_Dir();
  ~Scratch_Dir();
  Scratch_Dir(const Scratch_Dir&) = delete;
  Scratch_Dir& operator=(const Scratch_Dir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void Write_File(const std::string& path, const std::string& bytes);
std::string Read_File(const std::string& path);
bool File_Exists(const std::string& path);

}  // namespace test_support
