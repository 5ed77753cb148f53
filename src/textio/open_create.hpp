// Open and Create: one procedure with the checks, the name rules, the
// same-file test and the host open, in a fixed order.
#pragma once

#include <string_view>

#include "textio/text_file.hpp"

namespace textio {

void Open(File_Handle& file, File_Mode mode, std::string_view name, std::string_view form = "");

// An empty name makes a temporary file, deleted by the final clean-up.
void Create(File_Handle& file, File_Mode mode, std::string_view name, std::string_view form = "");

}  // namespace textio
