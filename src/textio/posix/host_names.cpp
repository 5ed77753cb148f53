// File-name services over POSIX: stat and realpath. The host's own names
// have no drive letters and no backslashes, so none of their rules apply.
#include "textio/host_names.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace textio {
namespace {

// Copies `name` as a C string into `out`; false when it does not fit or
// holds a NUL byte.
bool To_C_String(std::string_view name, char* out, std::size_t capacity) noexcept {
  if (name.size() >= capacity || name.find('\0') != std::string_view::npos) return false;
  std::memcpy(out, name.data(), name.size());
  out[name.size()] = '\0';
  return true;
}

// Appends one component lexically to the absolute path in out[0..length).
bool Append_Component(char* out, std::size_t& length, std::size_t capacity, std::string_view part) noexcept {
  if (part.empty() || part == ".") return true;
  if (part == "..") {
    while (length > 1 && out[length - 1] != '/') --length;
    if (length > 1) --length;  // drop the '/' unless it is the root
    return true;
  }
  const std::size_t need = (length > 1 ? 1 : 0) + part.size();
  if (length + need >= capacity) return false;
  if (length > 1) out[length++] = '/';
  std::memcpy(out + length, part.data(), part.size());
  length += part.size();
  return true;
}

}  // namespace

bool Name_Exists(std::string_view name) noexcept {
  if (name.size() > max_path_len) return false;
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  char path[max_path_len + 1];
  if (!To_C_String(name, path, sizeof path)) return false;
  struct stat status {};
  return fstatat(AT_FDCWD, path, &status, 0) == 0;
}

std::size_t Full_Name(std::string_view name, char* out, std::size_t capacity) noexcept {
  if (name.empty() || capacity < 2) return 0;
  char absolute[PATH_MAX];
  std::size_t length = 0;
  if (name.front() != '/') {
    if (getcwd(absolute, sizeof absolute) == nullptr) return 0;
    length = std::strlen(absolute);
  }
  if (length + 1 + name.size() >= sizeof absolute) return 0;
  if (length > 0) absolute[length++] = '/';
  std::memcpy(absolute + length, name.data(), name.size());
  length += name.size();
  absolute[length] = '\0';

  // Find the longest leading part, cut at a '/', that realpath resolves.
  std::size_t cut = length;
  char resolved[PATH_MAX];
  for (;;) {
    char saved = absolute[cut];
    absolute[cut] = '\0';
    const bool found = realpath(cut == 0 ? "/" : absolute, resolved) != nullptr;
    absolute[cut] = saved;
    if (found) break;
    if (cut == 0) return 0;
    do --cut;
    while (cut > 0 && absolute[cut] != '/');
  }

  std::size_t out_length = std::strlen(resolved);
  if (out_length >= capacity) return 0;
  std::memcpy(out, resolved, out_length);
  std::string_view rest(absolute + cut, length - cut);
  while (!rest.empty()) {
    const std::size_t slash = std::min(rest.find('/'), rest.size());
    if (!Append_Component(out, out_length, capacity, std::string_view(rest.data(), slash))) return 0;
    rest.remove_prefix(std::min(slash + 1, rest.size()));
  }
  out[out_length] = '\0';
  return out_length;
}

}  // namespace textio
