// The host's file-name services as the layer sees them: whether a name
// exists, and the full (absolute, normalised) name of a name.
#pragma once

#include <cstddef>
#include <string_view>

namespace textio {

inline constexpr std::size_t max_path_len = 260;

// Room enough for any full name the host gives, and its NUL.
inline constexpr std::size_t Full_Name_Capacity = 4096;

// The host's status query on the name after trailing '/' are removed (a
// lone '/' stays). A name holding a NUL byte names no file.
bool Name_Exists(std::string_view name) noexcept;

// Writes the full name into `out` (capacity `capacity`) and returns its
// length, or 0 when the host gives none (the result would not fit, or the
// current directory cannot be found). The longest leading part of the name
// that exists is resolved physically; the rest is added lexically, '.'
// dropped and '..' taking off one component.
std::size_t Full_Name(std::string_view name, char* out, std::size_t capacity) noexcept;

}  // namespace textio
