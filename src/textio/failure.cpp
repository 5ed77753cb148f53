// Construction and raising of failures, and the memory that raising keeps
// in hand.
#include "textio/failure.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace textio {
namespace {

// Room for the thrown object, twice over (integer Get raises DATA_ERROR
// while the CONSTRAINT_ERROR it caught is still alive), with the runtime's
// header on each, and the failure a close in the final clean-up may raise
// after them. A page is several times that.
constexpr std::size_t Raise_Reserve_Size = 4096;

void* raise_reserve = nullptr;

}  // namespace

bool Reserve_Memory_For_Raising() noexcept {
  if (raise_reserve == nullptr) raise_reserve = std::malloc(Raise_Reserve_Size);
  return raise_reserve != nullptr;
}

Failure::Failure(Error_Kind kind, std::string_view message) noexcept
    : kind_(kind), length_(static_cast<std::uint8_t>(std::min(message.size(), Max_Message_Length))), text_{} {
  std::memcpy(text_, message.data(), length_);
}

void Raise(Error_Kind kind, std::string_view message) {
  std::free(raise_reserve);
  raise_reserve = nullptr;
  throw Failure(kind, message);
}

}  // namespace textio
