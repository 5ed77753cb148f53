// The one failure type of the program: an error kind and a message of at
// most 200 characters. It is thrown by every operation that fails and is
// caught only by integer Get (to turn a failed conversion into DATA_ERROR)
// and by the top of the run. It holds its message inline so that raising a
// failure never takes memory from the program's budget.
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

  Error_Kind kind() const noexcept { return kind_; }
  std::string_view message() const noexcept { return {text_, length_}; }

 private:
  Error_Kind kind_;
  std::uint8_t length_;
  char text_[Max_Message_Length];
};

[[noreturn]] void Raise(Error_Kind kind, std::string_view message);

}  // namespace textio
