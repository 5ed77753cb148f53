// The bytes of a file, for the fuzz targets' judges: read ("" when it
// cannot be) and written.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string Read_All(const std::string& name) {
  std::string bytes;
  if (std::FILE* file = std::fopen(name.c_str(), "rb")) {
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
    std::fclose(file);
  }
  return bytes;
}

// Makes the file hold exactly `bytes`; aborts when it cannot, as the judge
// would judge nothing.
inline void Write_All(const std::string& name, const std::string& bytes) {
  std::FILE* const file = std::fopen(name.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
    std::abort();
  }
}
