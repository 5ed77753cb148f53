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

std::string_view Kind_Name(Error_Kind kind) noexcept {
  switch (kind) {
    case Error_Kind::CONSTRAINT_ERROR:
      return "CONSTRAINT_ERROR";
    case Error_Kind::PROGRAM_ERROR:
      return "PROGRAM_ERROR";
    case Error_Kind::STORAGE_ERROR:
      return "STORAGE_ERROR";
    case Error_Kind::STATUS_ERROR:
      return "STATUS_ERROR";
    case Error_Kind::MODE_ERROR:
      return "MODE_ERROR";
    case Error_Kind::NAME_ERROR:
      return "NAME_ERROR";
    case Error_Kind::USE_ERROR:
      return "USE_ERROR";
    case Error_Kind::DEVICE_ERROR:
      return "DEVICE_ERROR";
    case Error_Kind::END_ERROR:
      return "END_ERROR";
    case Error_Kind::DATA_ERROR:
      return "DATA_ERROR";
    case Error_Kind::LAYOUT_ERROR:
      return "LAYOUT_ERROR";
  }
  return "unknown kind";
}

}  // namespace textio
