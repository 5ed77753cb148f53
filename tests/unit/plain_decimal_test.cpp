// The plain decimal shortcut on its own: for every count of digits, with
// and without a sign and underscores, followed by every byte value or by
// the end of the buffer, it must give what a plain reading of the literal
// gives, or leave the token to the general path.
#include "textio/plain_decimal.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>

namespace {

using textio::Integer;

// What the shortcut must give: the value and length of a sign and one to
// nine digits with single underscores between them, when the byte after
// them is present and cannot continue the literal; nothing otherwise.
std::optional<std::pair<Integer, std::size_t>> Reference(const std::string& bytes) {
  std::size_t p = 0;
  bool minus = false;
  if (p < bytes.size() && (bytes[p] == '-' || bytes[p] == '+')) minus = bytes[p++] == '-';
  long long value = 0;
  int digits = 0;
  while (p < bytes.size() && bytes[p] >= '0' && bytes[p] <= '9') {
    value = value * 10 + (bytes[p++] - '0');
    ++digits;
    if (p + 1 < bytes.size() && bytes[p] == '_' && bytes[p + 1] >= '0' && bytes[p + 1] <= '9') ++p;
  }
  if (digits == 0 || digits > 9 || p == bytes.size()) return std::nullopt;
  const char after = bytes[p];
  if (after == '_' || after == '#' || after == ':' || after == 'E' || after == 'e') return std::nullopt;
  return std::make_pair(static_cast<Integer>(minus ? -value : value), p);
}

// The short reading, where nine bytes are there, takes a part of what the
// full one takes and gives the same for it.
TEST(PlainDecimal, AgreesWithAPlainReading) {
  std::mt19937 rng(2026);
  int taken = 0;
  int taken_short = 0;
  for (int k = 0; k < 200000; ++k) {
    std::string bytes;
    const int sign = static_cast<int>(rng() % 4);
    if (sign == 1) bytes += '-';
    if (sign == 2) bytes += '+';
    const int count = static_cast<int>(rng() % 12);
    for (int d = 0; d < count; ++d) {
      bytes += static_cast<char>('0' + rng() % 10);
      if (rng() % 8 == 0) bytes += '_';
    }
    const bool ends_there = rng() % 10 == 0;
    if (!ends_there) bytes += static_cast<char>(rng() % 256);
    // The buffer may hold more after that byte, or end right there.
    const std::size_t visible = bytes.size();
    bytes += "\n12345678";
    Integer item = 0;
    const char* const after = textio::Parse_Plain_Decimal(bytes.data(), bytes.data() + visible, item);
    const auto expected = Reference(bytes.substr(0, visible));
    ASSERT_EQ(after != nullptr, expected.has_value()) << '"' << bytes.substr(0, visible) << '"';
    if (after != nullptr) {
      EXPECT_EQ(item, expected->first) << bytes.substr(0, visible);
      EXPECT_EQ(static_cast<std::size_t>(after - bytes.data()), expected->second) << bytes.substr(0, visible);
      ++taken;
    }
    // The short reading sees all of `bytes`, at least nine of them.
    Integer full_item = 0;
    const char* const full_after = textio::Parse_Plain_Decimal(bytes.data(), bytes.data() + bytes.size(), full_item);
    Integer short_item = 0;
    const char* const short_after = textio::Parse_Word_Decimal(bytes.data(), short_item);
    if (short_after != nullptr) {
      ASSERT_EQ(short_after, full_after) << bytes;
      EXPECT_EQ(short_item, full_item) << bytes;
      ++taken_short;
    }
  }
  EXPECT_GT(taken, 50000);
  EXPECT_GT(taken_short, 10000);
}

// The word reading on its own, a table of numbers placed at every offset
// from an eight-byte boundary: what it takes (one to seven digits, a sign,
// an ender), and what it leaves to the full reading.
TEST(WordDecimal, EveryOffsetOfTheWord) {
  struct Case {
    const char* text;
    std::optional<Integer> value;
    std::size_t length;
  };
  const Case cases[] = {
      {"7 ", 7, 1},
      {"-1234567\n", -1234567, 8},
      {"+0\t", 0, 2},
      {"0000009\f", 9, 7},
      {"-9999999x", -9999999, 8},      // any byte that cannot go on ends it
      {"12345678 ", std::nullopt, 0},  // eight digits: the full reading's
      {"1_2 ", std::nullopt, 0},
      {"12#", std::nullopt, 0},
      {"3:", std::nullopt, 0},
      {"12E", std::nullopt, 0},
      {"5e", std::nullopt, 0},
      {"- ", std::nullopt, 0},
      {"+-1 ", std::nullopt, 0},
      {"x1 ", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    for (std::size_t offset = 0; offset < 8; ++offset) {
      alignas(8) char bytes[32];
      std::memset(bytes, ' ', sizeof bytes);
      std::memcpy(bytes + offset, c.text, std::strlen(c.text));
      Integer item = 12345;
      const char* const after = textio::Parse_Word_Decimal(bytes + offset, item);
      ASSERT_EQ(after != nullptr, c.value.has_value()) << c.text << " at " << offset;
      if (after != nullptr) {
        EXPECT_EQ(item, *c.value) << c.text << " at " << offset;
        EXPECT_EQ(static_cast<std::size_t>(after - (bytes + offset)), c.length) << c.text << " at " << offset;
      } else {
        EXPECT_EQ(item, 12345) << c.text << " at " << offset;
      }
    }
  }
}

}  // namespace
