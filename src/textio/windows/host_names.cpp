// File-name services over the Windows API and C library: _stat with the
// name rules of the host (trailing separators, bare drive names, the
// 260-character limit), and GetFullPathName.
#include "textio/host_names.hpp"

#include <sys/stat.h>
#include <windows.h>

#include <cstring>

namespace textio {

bool Name_Exists(std::string_view name) noexcept {
  if (name.size() > max_path_len || name.find('\0') != std::string_view::npos) return false;
  while (name.size() > 1 && (name.back() == '\\' || name.back() == '/')) name.remove_suffix(1);
  char path[max_path_len + 2];
  std::memcpy(path, name.data(), name.size());
  std::size_t length = name.size();
  // A bare drive name ("c:") names the drive's current directory; the
  // host's status query wants its root.
  if (length == 2 && name[1] == ':') path[length++] = '\\';
  path[length] = '\0';
  struct _stat status {};
  return _stat(path, &status) == 0;
}

std::size_t Full_Name(std::string_view name, char* out, std::size_t capacity) noexcept {
  if (name.empty() || name.find('\0') != std::string_view::npos || capacity < 2) return 0;
  // A device name ("con:", "c:") is its own full name.
  if (name.back() == ':') {
    if (name.size() >= capacity) return 0;
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = '\0';
    return name.size();
  }
  char given[max_path_len + 1];
  if (name.size() > max_path_len) return 0;
  std::memcpy(given, name.data(), name.size());
  given[name.size()] = '\0';
  char full[max_path_len + 1];
  const DWORD length = GetFullPathNameA(given, sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full || length >= capacity) return 0;
  for (DWORD k = 0; k < length; ++k) out[k] = full[k] == '/' ? '\\' : full[k];
  out[length] = '\0';
  return length;
}

}  // namespace textio
