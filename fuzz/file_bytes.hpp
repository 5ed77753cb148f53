// The bytes of a file, for the fuzz targets' judges: "" when it cannot be
// read.
#pragma once

#include <cstdio>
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
