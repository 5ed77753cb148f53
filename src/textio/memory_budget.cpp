// The budgeted allocator. The budget is an unsigned 32-bit number; the
// host's own view of a block's size (Usable_Size) is what is taken
// off and given back, so the accounting matches what the host really holds.
#include "textio/memory_budget.hpp"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "textio/host_files.hpp"
#include "textio/memory_budget_internal.hpp"
#include "textio/messages.hpp"

namespace textio {
namespace {

// What every allocation must leave of the budget, and what is added to
// the variable's value.
constexpr std::uint32_t Reserve = 4096;
constexpr std::uint32_t Unlimited = 0xFFFF'FFFFu;

bool budget_set = false;
std::uint32_t remaining = 0;

// What atoi passes over before the number: C's white space.
bool Is_Leading_Space(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::int32_t Parse_Kibibytes(const char* text) noexcept {
  while (Is_Leading_Space(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  // Accumulate the magnitude in 64 bits and stop growing it once it is past
  // the int range; the clamped value is all that matters after that.
  std::int64_t magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    if (magnitude <= std::int64_t{INT_MAX} + 1) magnitude = magnitude * 10 + (*text - '0');
  }
  if (negative) {
    magnitude = -magnitude;
    return magnitude < INT_MIN ? INT_MIN : static_cast<std::int32_t>(magnitude);
  }
  return magnitude > INT_MAX ? INT_MAX : static_cast<std::int32_t>(magnitude);
}

// Saturating, not wrapping: a negative setting is no memory at all, and
// one of 4 GiB or more is the largest budget there is. A budget that wrapped
// would turn "-11" into an unlimited run and "8388608" into one that cannot
// start.
std::uint32_t Budget_From_Setting(const char* setting) noexcept {
  if (setting == nullptr) return Unlimited;
  const std::int32_t kib = Parse_Kibibytes(setting);
  if (kib < 0) return 0;
  const std::uint64_t budget = std::uint64_t{static_cast<std::uint32_t>(kib)} * 1024u + Reserve;
  return budget < Unlimited ? static_cast<std::uint32_t>(budget) : Unlimited;
}

namespace {

enum class Refusal : std::uint8_t { None, Too_Large, Over_Budget, Host_Has_None };

// The request, granted (the block returned, its size taken off the budget)
// or refused with the reason.
void* Take(std::size_t n, Refusal& refusal) noexcept {
  refusal = Refusal::None;
  if (n >= Unlimited) {
    refusal = Refusal::Too_Large;
    return nullptr;
  }
  if (!budget_set) {
    remaining = Budget_From_Setting(std::getenv("VESK_MEMORY_LIMIT"));
    budget_set = true;
  }
  if (n == 0) n = 1;
  // n is below 2^32 - 1 here, so the sum is exact in 64 bits.
  if (std::uint64_t{n} + Reserve >= remaining) {
    refusal = Refusal::Over_Budget;
    return nullptr;
  }
  void* block = std::malloc(n);
  if (block == nullptr) {
    refusal = Refusal::Host_Has_None;
    return nullptr;
  }
  // The block is charged at the size the host really gave, which may be
  // more than n by more than the slack kept above (a block served by its
  // own mapping is rounded up to whole pages). A block that does not fit
  // what is left goes back, and the limit is exceeded.
  const std::size_t usable = Usable_Size(block);
  if (usable >= remaining) {
    std::free(block);
    refusal = Refusal::Over_Budget;
    return nullptr;
  }
  remaining -= static_cast<std::uint32_t>(usable);
  return block;
}

}  // namespace

void* Allocate(std::size_t n) {
  Refusal refusal = Refusal::None;
  void* const block = Take(n, refusal);
  switch (refusal) {
    case Refusal::None:
      break;
    case Refusal::Too_Large:
      Raise(messages::Object_Too_Large);
    case Refusal::Over_Budget:
      Raise(messages::Memory_Limit_Exceeded);
    case Refusal::Host_Has_None:
      Raise(messages::Heap_Exhausted);
  }
  return block;
}

void* Allocate_If_Possible(std::size_t n) noexcept {
  Refusal refusal = Refusal::None;
  return Take(n, refusal);
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  remaining += static_cast<std::uint32_t>(Usable_Size(block));
  std::free(block);
}

std::uint32_t Remaining_Budget() noexcept { return remaining; }

void Reset_Budget() noexcept {
  budget_set = false;
  remaining = 0;
}

}  // namespace textio
