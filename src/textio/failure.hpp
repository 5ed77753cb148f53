// The one failure type of the program: an error kind and a message of at
// most 200 characters. It is thrown by every operation that fails and is
// caught only at the top of the run (integer Get raises DATA_ERROR itself
// when the conversion says a token is no number, so nothing in the layer
// catches one). It holds its message inline so that raising a failure
// never takes memory from the program's budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace textio {

enum class Error_Kind : std::uint8_t {
  CONSTRAINT_ERROR,
  PROGRAM_ERROR,
  STORAGE_ERROR,
  STATUS_ERROR,
  MODE_ERROR,
  NAME_ERROR,
  USE_ERROR,
  DEVICE_ERROR,
  END_ERROR,
  DATA_ERROR,
  LAYOUT_ERROR,
};

inline constexpr std::size_t Max_Message_Length = 200;

class Failure {
 public:
  // Longer messages are cut to their first 200 characters.
  Failure(Error_Kind kind, std::string_view message) noexcept;

  Error_Kind Kind() const noexcept { return kind_; }
  std::string_view Message() const noexcept { return {text_, length_}; }

 private:
  Error_Kind kind_;
  std::uint8_t length_;
  char text_[Max_Message_Length];
};

// Throws the failure. Every failure ends the run, so the reserve below is
// given back to the allocator first: the C++ runtime takes the thrown
// object from the heap, and that heap may be the very thing that ran out.
[[noreturn]] void Raise(Error_Kind kind, std::string_view message);

// Takes a block that is held until the first failure is raised, so that
// throwing can always get the little memory it needs. Called at start-up
// before the first allocation that may fail; false when even this block
// could not be had (the run must then end without throwing).
bool Reserve_Memory_For_Raising() noexcept;

}  // namespace textio
