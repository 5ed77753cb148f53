// The Windows fault table, by exception code. Portable code (the codes are
// plain numbers), so it is built and tested on every host.
#include "squares/fault_handler_internal.hpp"
#include "squares/program_messages.hpp"

namespace squares {
namespace {

// The host's exception codes.
constexpr std::uint32_t Access_Violation = 0xC000'0005u;
constexpr std::uint32_t Datatype_Misalignment = 0x8000'0002u;
constexpr std::uint32_t Single_Step = 0x8000'0004u;
constexpr std::uint32_t Noncontinuable_Exception = 0xC000'0025u;
constexpr std::uint32_t Invalid_Disposition = 0xC000'0026u;
constexpr std::uint32_t Array_Bounds_Exceeded = 0xC000'008Cu;
constexpr std::uint32_t Int_Divide_By_Zero = 0xC000'0094u;
constexpr std::uint32_t Int_Overflow = 0xC000'0095u;
constexpr std::uint32_t Privileged_Instruction = 0xC000'0096u;
constexpr std::uint32_t Stack_Overflow = 0xC000'00FDu;

}  // namespace

const textio::Failure_Message* Map_Exception(std::uint32_t code, bool looks_like_stack) noexcept {
  switch (code) {
    case Access_Violation:
      return looks_like_stack ? &messages::Stack_Overflow : &messages::Access_Violation;
    case Datatype_Misalignment:
      return &messages::Datatype_Misalignment;
    case Single_Step:
      return &messages::Single_Step;
    case Noncontinuable_Exception:
      return &messages::Noncontinuable_Exception;
    case Invalid_Disposition:
      return &messages::Invalid_Disposition;
    case Array_Bounds_Exceeded:
      return &messages::Array_Bounds_Exceeded;
    case Int_Divide_By_Zero:
      return &messages::Int_Divide_By_Zero;
    case Int_Overflow:
      return &messages::Int_Overflow;
    case Privileged_Instruction:
      return &messages::Privileged_Instruction;
    case Stack_Overflow:
      return &messages::Stack_Overflow_Exception;
    default:
      return nullptr;
  }
}

}  // namespace squares
