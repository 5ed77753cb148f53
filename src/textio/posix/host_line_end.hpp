// What a line end is stored as in a file the layer writes: here, where no
// stream translates anything, the line mark alone.
#pragma once

#include <string_view>

namespace textio {

inline constexpr std::string_view Stored_Line_End = "\n";

}  // namespace textio
