// The digits of every 32-bit value, against a decimal counter stepped
// beside it: the fixed-point constants of the digit routine hold over the
// whole of their ranges, as its comment claims. And the other way, the
// value of every eight digits read at once, against the number they
// spell. Some 4.3 billion values:
// run in the optimised build only (label "slow"), in sixteen tests of a
// sixteenth each, so that a run shows its progress as they pass, each
// split over the processors.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "textio/decimal_digits.hpp"
#include "textio/plain_decimal.hpp"

namespace {

// A decimal number kept as its digits, right-aligned in `digits`.
struct Decimal_Counter {
  char digits[10];
  int start;  // index of the leading digit

  explicit Decimal_Counter(std::uint32_t value) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    start = 10 - length;
    std::memcpy(digits + start, text, static_cast<std::size_t>(length));
  }

  void Step() {
    int k = 9;
    while (k >= start && digits[k] == '9') digits[k--] = '0';
    if (k >= start) {
      ++digits[k];
    } else {
      digits[--start] = '1';
    }
  }
};

// The first value in [first, last] whose digits differ, or `last` + 1 as a
// 64-bit number when none does.
std::uint64_t First_Wrong_Value(std::uint32_t first, std::uint32_t last) {
  Decimal_Counter counter(first);
  char field[10];
  for (std::uint64_t value = first;; ++value) {
    const char* const begin = textio::Decimal_Digits_Before(field + 10, static_cast<std::uint32_t>(value), 0);
    const auto length = static_cast<int>(field + 10 - begin);
    if (length != 10 - counter.start || std::memcmp(begin, counter.digits + counter.start, 10 - counter.start) != 0) {
      return value;
    }
    if (value == last) return std::uint64_t{last} + 1;
    counter.Step();
  }
}

class EverySixteenth : public ::testing::TestWithParam<unsigned> {};

TEST_P(EverySixteenth, OfTheThirtyTwoBitValues) {
  constexpr std::uint64_t Sixteenth = std::uint64_t{1} << 28;
  const std::uint64_t from = Sixteenth * GetParam();
  const unsigned parts = std::max(2u, std::thread::hardware_concurrency());
  std::vector<std::uint64_t> wrong(parts);
  std::vector<std::thread> workers;
  for (unsigned k = 0; k < parts; ++k) {
    const auto first = static_cast<std::uint32_t>(from + Sixteenth * k / parts);
    const auto last = static_cast<std::uint32_t>(from + Sixteenth * (k + 1) / parts - 1);
    workers.emplace_back([&wrong, k, first, last] {
      const std::uint64_t found = First_Wrong_Value(first, last);
      wrong[k] = found == std::uint64_t{last} + 1 ? 0 : found + 1;  // 0: none; else the value plus one
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (const std::uint64_t found : wrong) EXPECT_EQ(found, 0u) << "wrong digits for " << found - 1;
}

// Named by the first value each covers, in hexadecimal.
INSTANTIATE_TEST_SUITE_P(DecimalDigits, EverySixteenth, ::testing::Range(0u, 16u), [](const auto& param_info) {
  char name[16];
  std::snprintf(name, sizeof name, "from_0x%X0000000", param_info.param);
  return std::string(name);
});

// Every word of eight digit values (the first, most significant, in the
// lowest byte), stepped as a decimal counter, against the number it
// spells: every lane sum of the three steps, at its largest too.
TEST(EightDigitsValue, EveryEightDigits) {
  std::uint8_t digits[8] = {};
  std::uint32_t first_wrong = 0;
  bool wrong = false;
  for (std::uint32_t value = 0; value < 100'000'000 && !wrong; ++value) {
    std::uint64_t word = 0;
    std::memcpy(&word, digits, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    if (textio::Eight_Digits_Value(word) != value) {
      wrong = true;
      first_wrong = value;
    }
    for (int k = 7; k >= 0 && ++digits[k] == 10; --k) digits[k] = 0;
  }
  EXPECT_FALSE(wrong) << "wrong value for " << first_wrong;
}

}  // namespace
