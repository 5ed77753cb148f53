// Integer fields: images in every form, and the line-length rules.
#include "textio/put_integer.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "layer_fixture.hpp"
#include "one_call_wrappers.hpp"
#include "textio/decimal_digits.hpp"
#include "textio/failure.hpp"
#include "textio/put.hpp"
#include "textio/put_integer_internal.hpp"
#include "textio/put_row.hpp"
#include "textio/row_writer.hpp"

namespace {

using namespace textio;
using layer_test::Failure_Text;
using layer_test::Raised;
using layer_test::Recorded_Output;
using test_support::Put_Row;

TEST(IntegerImage, Fields) {
  struct Case {
    Integer item;
    Field width;
    Number_Base base;
    std::string image;
  };
  const Case cases[] = {
      {7, 6, 10, "     7"},
      {-12, 6, 10, "   -12"},
      {49, 12, 10, "          49"},
      {0, 12, 10, "           0"},
      {-2147483648, 6, 10, "-2147483648"},
      {2147483647, 6, 10, "2147483647"},
      {123456, 6, 10, "123456"},
      {-99999, 6, 10, "-99999"},
      {-100000, 6, 10, "-100000"},
      {7, 0, 10, "7"},
      {-12, 0, 10, "-12"},
      {0, 0, 10, "0"},
      {255, 0, 16, "16#FF#"},
      {-255, 0, 16, "-16#FF#"},
      {-5, 10, 2, "   -2#101#"},
      {-2147483648, 0, 2, "-2#10000000000000000000000000000000#"},
      {2147483647, 0, 16, "16#7FFFFFFF#"},
      {0, 0, 8, "8#0#"},
      {1, 255, 10, std::string(254, ' ') + "1"},
  };
  for (const Case& c : cases) {
    Field_Buffer buffer;
    EXPECT_EQ(Integer_Field(c.item, c.width, c.base, buffer), c.image)
        << c.item << " width " << c.width << " base " << c.base;
  }
}

// Every field against the C library's formatting of the same value, for
// values around every power of ten and at random.
TEST(IntegerImage, AgreesWithPrintf) {
  std::vector<std::int64_t> values = {-2147483648LL, 2147483647, 0};
  for (std::int64_t p = 1; p <= 1000000000; p *= 10) {
    for (const std::int64_t v : {p - 1, p, p + 1}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  std::mt19937 rng(3);
  for (int k = 0; k < 20000; ++k) values.push_back(static_cast<Integer>(rng()));
  Field_Buffer buffer;
  char expected[64];
  for (const std::int64_t v : values) {
    for (const Field width : {0, 1, 6, 12, 20}) {
      std::snprintf(expected, sizeof expected, "%*lld", width, static_cast<long long>(v));
      ASSERT_EQ(Integer_Field(static_cast<Integer>(v), width, 10, buffer), expected) << v << " width " << width;
    }
  }
}

TEST(PutInteger, FieldIsOnePutAndDefaultsAreReadAtEachCall) {
  Recorded_Output out;
  Put(out.file, 7, 6);
  Put(out.file, 49, 12);
  Put(out.file, -3);
  EXPECT_EQ(out.writes, (std::vector<std::string>{"     7", "          49", "         -3"}));
  Default_Base = 16;
  Default_Width = 0;
  Put(out.file, 255);
  Default_Base = 10;
  Default_Width = 11;
  EXPECT_EQ(out.writes.back(), "16#FF#");
  EXPECT_EQ(out.record.col, 36);
  EXPECT_EQ(Raised([&] { Put(out.file, 1, 256); }), Failure_Text(Error_Kind::CONSTRAINT_ERROR, ""));
  EXPECT_EQ(Raised([&] { Put(out.file, 1, 1, 17); }), Failure_Text(Error_Kind::CONSTRAINT_ERROR, ""));
}

// A short field is copied into the stream's buffer as one fixed 16-byte
// block when 16 bytes of room are left. At every room near that edge the
// stream must receive exactly the row, and a line-buffered stream, which
// shows room too, must still get each line when it ends.
TEST(PutInteger, EveryRoomLeftAtTheBufferEdge) {
  constexpr std::size_t Size = 64;
  for (std::size_t filled = Size - 24; filled <= Size; ++filled) {
    Recorded_Output out(Size, _IOFBF);
    const std::string before(filled, 'a');
    Put(out.file, before);
    Put(out.file, 7, 6);
    Put(out.file, -2147483648, 12);
    New_Line(out.file);
    std::fflush(out.record.stream);
    EXPECT_EQ(out.All(), before + "     7 -2147483648\n") << filled;
  }
  // Switched to line buffering after a first write, the stream keeps the
  // room its full buffer had.
  Recorded_Output lines(Size, _IOFBF);
  Put(lines.file, 7, 6);
  std::setvbuf(lines.record.stream, nullptr, _IOLBF, 0);
  Put_Line(lines.file, "xyz");
  EXPECT_EQ(lines.All(), "     7xyz\n");
}

// Put_Row, and a row writer that holds the buffer's room from one row to
// the next, against the three calls they stand for: the same bytes, the
// same counters (rows start mid-line, so a row must set the column back
// itself), at every room the buffer has left near the row's size,
// for rows that fit their widths and rows whose fields grow, images of
// every length (narrow fields store eight bytes past their start), with
// lines bounded and with another default base.
TEST(PutRow, TheSameAsItsThreeCalls) {
  constexpr std::size_t Size = 64;
  struct Row {
    Integer first;
    Field first_width;
    Integer second;
    Field second_width;
  };
  const Row rows[] = {{7, 6, 49, 12},
                      {-46340, 6, 2147395600, 12},
                      {0, 6, 0, 12},
                      {123456, 6, -1, 12},
                      {-2147483648, 6, 5, 12},
                      {1, 1, 2, 1},
                      {12, 0, 34, 0},
                      {5, 20, 6, 11},
                      {-99999, 6, 99999999, 9},
                      {-9999999, 8, -1, 2},
                      {100000000, 9, -10, 3},
                      {-2147483647, 11, 2147483647, 10},
                      {999, 3, -999, 4},
                      {10, 2, 1000000, 20},
                      {-12345678, 9, 12345, 5}};
  for (const Row& row : rows) {
    for (const int line_length : {0, 30}) {
      for (const Number_Base base : {10, 16}) {
        // From the first line, and two lines below the top, where the line
        // is held: the writer's rows in the buffer never count past it.
        for (const Count start_line : {Count{1}, Count{Count_Last - 2}}) {
          for (std::size_t filled = Size - 40; filled <= Size; ++filled) {
            Recorded_Output one_step(Size, _IOFBF);
            Recorded_Output through_writer(Size, _IOFBF);
            Recorded_Output three_calls;  // unbuffered: no shortcut can apply
            const std::string before(filled, 'a');
            Default_Base = base;
            for (Recorded_Output* out : {&one_step, &through_writer, &three_calls}) {
              out->record.line_length = line_length;
              out->record.line = start_line;
              Put(out->file, before);
            }
            Row_Writer writer(through_writer.file);
            for (int k = 0; k < 3; ++k) {
              Put_Row(one_step.file, row.first, row.first_width, row.second, row.second_width);
              writer.Put_Row(row.first, row.first_width, row.second, row.second_width);
              Put(three_calls.file, row.first, row.first_width);
              Put(three_calls.file, row.second, row.second_width);
              New_Line(three_calls.file);
            }
            Default_Base = 10;
            for (Recorded_Output* out : {&one_step, &through_writer}) {
              std::fflush(out->record.stream);
              EXPECT_EQ(out->All(), three_calls.All()) << row.first << " " << filled;
              EXPECT_EQ(out->record.line, three_calls.record.line);
              EXPECT_EQ(out->record.col, three_calls.record.col);
            }
          }
        }
      }
    }
  }
}

// The digits of every size of value against division, densely around
// every power of ten (where the number of pairs changes and the scaled
// fraction is nearest to failing), in strides across the whole range,
// and at random.
TEST(DecimalDigits, AgreeWithDivisionAcrossTheRange) {
  const auto check = [](std::uint32_t value) {
    char expected[16];
    char* start = expected + sizeof expected;
    std::uint32_t rest = value;
    do {
      *--start = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    // Without room before the digits, with just room for them, with one
    // byte more, and with room for a blank before an odd number of them:
    // nothing outside the room is written, nor returned as a digit.
    const auto length = static_cast<std::size_t>(expected + sizeof expected - start);
    for (const std::size_t room : {std::size_t{0}, length, length + 1, std::size_t{10}}) {
      char digits[16];
      std::memset(digits, 'x', sizeof digits);
      char* const first = Decimal_Digits_Before(digits + sizeof digits, value, room);
      ASSERT_EQ(std::string(first, digits + sizeof digits), std::string(start, expected + sizeof expected))
          << value << " room " << room;
      const auto untouched = static_cast<std::size_t>(room == 0 ? first - digits : sizeof digits - room);
      ASSERT_EQ(std::string(digits, untouched), std::string(untouched, 'x')) << value << " room " << room;
    }
  };
  for (std::uint64_t power = 1; power <= 1000000000; power *= 10) {
    const std::uint64_t low = power > 5000 ? power - 5000 : 0;
    for (std::uint64_t value = low; value < power + 5000; ++value) check(static_cast<std::uint32_t>(value));
  }
  for (std::uint64_t value = 0; value <= 0xFFFF'FFFFu; value += 9973) check(static_cast<std::uint32_t>(value));
  check(0xFFFF'FFFFu);
  std::mt19937 rng(11);
  for (int k = 0; k < 200000; ++k) check(static_cast<std::uint32_t>(rng()));
}

TEST(PutInteger, BoundedLineLength) {
  Recorded_Output out;
  out.record.line_length = 10;
  out.record.col = 8;
  Put(out.file, 7, 6);
  EXPECT_EQ(out.All(), "\n     7");
  EXPECT_EQ(out.record.line, 2);
  EXPECT_EQ(out.record.col, 7);

  out.record.col = 5;
  Put(out.file, 7, 6);
  EXPECT_EQ(out.record.col, 11);
  EXPECT_EQ(out.record.line, 2);

  const auto writes = out.writes.size();
  for (const Count col : {1, 5, 11}) {
    out.record.col = col;
    EXPECT_EQ(Raised([&] { Put(out.file, -2147483648, 0); }), Failure_Text(Error_Kind::LAYOUT_ERROR, "a-tigeau:83"));
    EXPECT_EQ(out.record.col, col);
  }
  EXPECT_EQ(out.writes.size(), writes);
}

}  // namespace
