// The Windows fault table, by exception code. Portable code (the codes are
// plain numbers), so it is built and tested on every host.
#include "squares/fault_handler_internal.hpp"
#include "squares/program_messages.hpp"

namespace squares {
namespace {

constexpr std::uint32_t Access_Violation = 0xC000'0005u;

// The host's exception codes and what each becomes; an access violation
// has its own row, as it may be a stack overflow.
struct Exception_Row {
  std::uint32_t code;
  const textio::Failure_Message& fault;
};

constexpr Exception_Row Exception_Rows[] = {
    {0x8000'0002u, messages::Datatype_Misalignment},
    {0x8000'0004u, messages::Single_Step},
    {0xC000'0025u, messages::Noncontinuable_Exception},
    {0xC000'0026u, messages::Invalid_Disposition},
    {0xC000'008Cu, messages::Array_Bounds_Exceeded},
    {0xC000'0094u, messages::Int_Divide_By_Zero},
    {0xC000'0095u, messages::Int_Overflow},
    {0xC000'0096u, messages::Privileged_Instruction},
    {0xC000'00FDu, messages::Stack_Overflow_Exception},
};

}  // namespace

const textio::Failure_Message* Map_Exception(std::uint32_t code, bool looks_like_stack) noexcept {
  if (code == Access_Violation) return looks_like_stack ? &messages::Stack_Overflow : &messages::Access_Violation;
  for (const Exception_Row& row : Exception_Rows) {
    if (row.code == code) return &row.fault;
  }
  return nullptr;
}

}  // namespace squares
