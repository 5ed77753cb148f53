// Construction and raising of failures.
#include "textio/failure.hpp"

#include <algorithm>
#include <cstring>

namespace textio {

Failure::Failure(Error_Kind kind, std::string_view message) noexcept
    : kind_(kind), length_(static_cast<std::uint8_t>(std::min(message.size(), Max_Message_Length))), text_{} {
  std::memcpy(text_, message.data(), length_);
}

void Raise(Error_Kind kind, std::string_view message) { throw Failure(kind, message); }

}  // namespace textio
