// A run fed through a named pipe, for tests that must act while its table
// is under way: the size of the output it has open, and the feeding, with
// a hook called once the table has reached the output in several blocks.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "e2e_helpers.hpp"

namespace e2e {

// The size of the child's output file (sq.txt, or its temporary file,
// which has no name left in its directory or never had one), found among
// its open descriptors; -1 while it is not open.
inline long long Output_Size(pid_t child) {
  const std::filesystem::path descriptors = "/proc/" + std::to_string(child) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    const bool output = target.find("/sq.txt") != std::string::npos || target.find("/vesk-") != std::string::npos ||
                        target.find(" (deleted)") != std::string::npos;
    if (!output) continue;
    struct stat status {};
    if (stat(entry.path().c_str(), &status) == 0) return static_cast<long long>(status.st_size);
  }
  return -1;
}

// Feeds the named pipe nums.txt with the numbers of Numbers(count), a block
// at a time, calling `midway` once the table has reached the output file in
// several blocks. Returns whether it was called.
inline bool Feed(const test_support::Scratch_Dir& dir, pid_t child, int count, const std::function<void()>& midway) {
  const int fifo = open((dir / "nums.txt").c_str(), O_WRONLY);
  if (fifo < 0) return false;
  const std::string numbers = Numbers(count);
  bool called = false;
  for (std::size_t fed = 0; fed < numbers.size(); fed += 4096) {
    if (!called && Output_Size(child) >= 64 * 1024) {
      midway();
      called = true;
    }
    if (write(fifo, numbers.data() + fed, std::min<std::size_t>(4096, numbers.size() - fed)) < 0) break;
  }
  close(fifo);
  return called;
}

}  // namespace e2e
