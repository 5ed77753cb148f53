// The integer literal conversion: a table of the cases that matter, and a
// property test against a plain model of the literal grammar that uses
// 64-bit arithmetic, capped far past 32 bits, instead of 32-bit flags.
#include "textio/scan_integer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "run_program.hpp"
#include "textio/failure.hpp"
#include "textio/general_token.hpp"

namespace {

using textio::Integer;

struct Outcome {
  bool fails = false;
  std::int64_t value = 0;
  std::size_t stop = 0;  // 1-based position after the literal
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  if (o.fails) return os << "fails";
  return os << o.value << " stop " << o.stop;
}

Outcome Scan(const std::string& token) {
  std::size_t cursor = 1;
  Integer value = 0;
  if (!textio::Scan_Integer(token.data(), cursor, token.size(), value)) {
    EXPECT_EQ(cursor, 1u) << "a refused token moves nothing";
    return {true, 0, 0};
  }
  return {false, value, cursor};
}

Outcome Fails() { return {true, 0, 0}; }
Outcome Value(std::int64_t v, std::size_t stop) { return {false, v, stop}; }

TEST(ScanInteger, EdgeCases) {
  struct Case {
    std::string token;
    Outcome expected;
  };
  const Case cases[] = {
      {"0", Value(0, 2)},
      {"-0", Value(0, 3)},
      {"+5", Value(5, 3)},
      {"007", Value(7, 4)},
      {"1_000", Value(1000, 6)},
      {"1_", Fails()},
      {"1__0", Fails()},
      {"16#FF#", Value(255, 7)},
      {"16:FF:", Value(255, 7)},
      {"16#F_f#", Value(255, 8)},
      {"2#1010#", Value(10, 8)},
      {"16#ff#E1", Value(4080, 9)},
      {"16#1#E2", Value(256, 8)},
      {"8#9#", Fails()},
      {"17#1#", Fails()},
      {"1#1#", Fails()},
      {"0#0#", Fails()},
      {"16:FF", Fails()},
      {"16:FF#", Value(16, 3)},
      {"16#", Value(16, 3)},
      {"16##", Value(16, 3)},
      {"1##", Fails()},  // abandoned, but the base was already out of range
      {"1E3", Value(1000, 4)},
      {"1e+3", Value(1000, 5)},
      {"1E0_3", Value(1000, 6)},
      {"1E-3", Value(1, 2)},
      {"1E", Value(1, 2)},
      {"1E+", Value(1, 2)},
      {"1Ex", Value(1, 2)},
      {"1E3_", Fails()},
      {"1E10", Fails()},
      {"0E99999999999", Value(0, 14)},
      {"1E99999999999999999999", Fails()},
      {"2147483647", Value(2147483647, 11)},
      {"2147483648", Fails()},
      {"-2147483648", Value(-2147483648LL, 12)},
      {"-2147483649", Fails()},
      {"-2#1#E31", Value(-2147483648LL, 9)},
      {"2#1#E31", Fails()},
      {"16#FFFFFFFF#", Fails()},
      {"4294967296", Fails()},
      {"99999999999", Fails()},
      {"-", Fails()},
      {"", Fails()},
      {"  5", Value(5, 4)},
      {"   ", Fails()},
      {"- 5", Fails()},
      {"_1", Fails()},
      {"\t5", Fails()},
      {"12abc", Value(12, 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.token), c.expected) << '"' << c.token << '"';
}

// ---- The model -------------------------------------------------------------
// Read straight from the grammar: optional sign, a decimal numeral, an
// optional based part, an optional exponent. Values are exact up to far
// beyond 32 bits and capped there, so "does not fit" is a plain comparison.

constexpr std::int64_t Cap = std::int64_t{1} << 40;  // far past 32 bits, and room to multiply by 16
constexpr std::int64_t Max32 = 0xFFFFFFFFLL;

bool Digit(char c) { return c >= '0' && c <= '9'; }
int Extended(char c) {
  if (Digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A numeral at t[i..]: digits (value below `base` unless `any_digit`)
// with single underscores between them. Returns the value (capped), moves
// i past it; nullopt when an underscore is not followed by a digit.
std::optional<std::int64_t> Numeral(const std::string& t, std::size_t& i, int base, bool extended,
                                    bool& digit_too_big) {
  std::int64_t value = 0;
  auto is_digit = [&](char c) { return extended ? Extended(c) >= 0 : Digit(c); };
  while (true) {
    const int d = extended ? Extended(t[i]) : t[i] - '0';
    if (d >= base) digit_too_big = true;
    value = std::min(Cap, value * base + d);
    ++i;
    if (i < t.size() && t[i] == '_') {
      if (i + 1 >= t.size() || !is_digit(t[i + 1])) return std::nullopt;
      ++i;
      continue;
    }
    if (i < t.size() && is_digit(t[i])) continue;
    return value;
  }
}

Outcome Model(const std::string& t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i >= t.size()) return Fails();
  bool minus = false;
  if (t[i] == '+' || t[i] == '-') {
    minus = t[i] == '-';
    if (++i >= t.size()) return Fails();
  }
  if (!Digit(t[i])) return Fails();
  bool unused = false;
  const auto decimal = Numeral(t, i, 10, false, unused);
  if (!decimal) return Fails();
  std::int64_t magnitude = *decimal;
  int base = 10;
  bool bad = magnitude > Max32;

  // Based part: delimiter, extended numeral, the same delimiter.
  if (i + 1 < t.size() && (t[i] == '#' || t[i] == ':')) {
    const char delimiter = t[i];
    const bool base_ok = magnitude >= 2 && magnitude <= 16;
    const int b = base_ok ? static_cast<int>(magnitude) : 16;
    std::size_t j = i + 1;
    if (Extended(t[j]) < 0) {
      // Nothing based follows: the literal ends at the delimiter, but an
      // impossible base still condemns it.
      if (!base_ok) return Fails();
    } else {
      bool too_big = false;
      // Digits run up to something that is not an extended digit or '_'.
      const auto based = Numeral(t, j, b, true, too_big);
      if (!based) return Fails();
      if (j >= t.size()) return Fails();  // never closed
      if (t[j] == delimiter) {
        if (!base_ok || too_big || *based > Max32) return Fails();
        magnitude = *based;
        base = b;
        i = j + 1;
      } else {
        // Abandoned at a character that is neither a digit nor the
        // delimiter; what was wrong inside still counts.
        if (!base_ok || too_big || *based > Max32) return Fails();
      }
    }
  }

  // Exponent: E or e, an optional +, a decimal numeral; never a minus.
  std::int64_t exponent = 0;
  if (i + 1 < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    std::size_t j = i + 1;
    if (t[j] == '+') ++j;
    if (j < t.size() && Digit(t[j])) {
      const auto e = Numeral(t, j, 10, false, unused);
      if (!e) return Fails();
      exponent = *e;
      i = j;
    }
  }
  if (bad) return Fails();
  if (magnitude != 0) {
    for (std::int64_t k = 0; k < exponent; ++k) {
      magnitude *= base;
      if (magnitude > Max32) return Fails();
    }
  }
  const std::int64_t value = minus ? -magnitude : magnitude;
  if (value < -2147483648LL || value > 2147483647LL) return Fails();
  return Value(static_cast<std::int64_t>(value), i + 1);
}

// The model is only worth comparing with if it is right where the grammar
// is subtle: both must give these.
TEST(ScanInteger, ModelAndCodeOnTheSubtleCases) {
  const std::pair<std::string, Outcome> cases[] = {
      {"16#F_f#", Value(255, 8)}, {"1E0_3", Value(1000, 6)}, {"16:FF#", Value(16, 3)},
      {"16##", Value(16, 3)},     {"1##", Fails()},          {"-2#1#E31", Value(-2147483648LL, 9)},
      {"1E+", Value(1, 2)},       {"  5", Value(5, 4)},
  };
  for (const auto& [token, expected] : cases) {
    EXPECT_EQ(Model(token), expected) << token;
    EXPECT_EQ(Scan(token), expected) << token;
  }
}

// Tokens built from the grammar's pieces, with near-misses mixed in.
std::string Random_Token(std::mt19937_64& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto digits = [&](const char* alphabet, int max_length) {
    std::string s;
    const int length = pick(max_length) + (pick(8) == 0 ? 0 : 1);
    const std::size_t size = std::char_traits<char>::length(alphabet);
    for (int k = 0; k < length; ++k) {
      s += alphabet[static_cast<std::size_t>(rng() % size)];
      if (pick(6) == 0) s += '_';
      if (pick(40) == 0) s += "__";
    }
    return s;
  };
  if (pick(10) == 0) {
    // Anything from the characters that matter.
    const std::string soup = "0123456789abcdefABCDEFxX_#:+-eE ";
    std::string s;
    for (int k = pick(14); k > 0; --k) s += soup[static_cast<std::size_t>(rng() % soup.size())];
    return s;
  }
  std::string t;
  if (pick(5) == 0) t += pick(2) ? '-' : '+';
  if (pick(30) == 0) t += ' ';
  if (pick(4) == 0) {
    t += std::to_string(pick(19));  // a base, sometimes out of range
    const char open = pick(2) ? '#' : ':';
    t += open;
    t += digits("0123456789abcdefABCDEF", pick(3) ? 4 : 12);
    const int close = pick(10);
    if (close < 8)
      t += open;
    else if (close == 8)
      t += open == '#' ? ':' : '#';
  } else {
    t += digits("0123456789", pick(4) ? 6 : 14);
  }
  if (pick(3) == 0) {
    t += pick(2) ? 'E' : 'e';
    const int sign = pick(6);
    if (sign == 0) t += '+';
    if (sign == 1) t += '-';
    t += digits("0123456789", pick(5) ? 2 : 14);
  }
  if (pick(20) == 0) t += "xyz"[pick(3)];
  return t;
}

TEST(ScanInteger, AgreesWithTheModelOnManyTokens) {
  std::mt19937_64 rng(20261215);
  int accepted = 0;
  for (int k = 0; k < 300000; ++k) {
    const std::string token = Random_Token(rng);
    const Outcome expected = Model(token);
    ASSERT_EQ(Scan(token), expected) << '"' << token << '"';
    accepted += expected.fails ? 0 : 1;
  }
  // The generator must reach both sides in good measure.
  EXPECT_GT(accepted, 50000);
  EXPECT_LT(accepted, 250000);
}

// A whole token's conversion, which takes the plainest based literals a
// shorter way: the value when the model reads all of the token, a failure
// otherwise. The overflow edges are given besides the random tokens.
TEST(ConvertToken, AgreesWithTheModelOnWholeTokens) {
  const auto check = [](const std::string& token) {
    const Outcome modelled = Model(token);
    const bool whole = !modelled.fails && modelled.stop == token.size() + 1;
    Integer item = 0;
    bool raised = false;
    try {
      textio::Convert_Token(token.data(), token.size(), item);
    } catch (const textio::Failure&) {
      raised = true;
    }
    ASSERT_EQ(raised, !whole) << '"' << token << '"';
    if (whole) {
      ASSERT_EQ(item, modelled.value) << '"' << token << '"';
    }
  };
  for (const char* token : {"2#1#",
                            "-2#10000000000000000000000000000000#",
                            "2#10000000000000000000000000000000#",
                            "16#7FFFFFFF#",
                            "16#80000000#",
                            "-16#80000000#",
                            "-16#80000001#",
                            "16#FFFFFFFF#",
                            "16#100000000#",
                            "+8#17#",
                            "1#1#",
                            "17#1#",
                            "16#G#",
                            "16#F:",
                            "010#5#",
                            "2##",
                            "2#1#E1",
                            "16#f#",
                            "-0#0#",
                            "10:99:",
                            "16:F#F:",
                            "9#8#",
                            "9#9#"})
    check(token);
  // Under an emulator each refused token's unwinding is emulated as well,
  // at some 50 microseconds: there a tenth of the random tokens, which with
  // the edges above show a difference of word size or byte order as well.
  const int random_tokens = test_support::Under_Emulation() ? 30000 : 300000;
  std::mt19937_64 rng(11);
  for (int k = 0; k < random_tokens; ++k) check(Random_Token(rng));
}

}  // namespace
