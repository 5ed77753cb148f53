// End-to-end: the squares table for inputs of every layout, and the runs
// that end in a failure after some rows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "e2e_helpers.hpp"

namespace {

using namespace e2e;
using test_support::Read_File;
using test_support::Run_Options;
using test_support::Scratch_Dir;
using test_support::Write_File;

const std::string Created_Line_Open =
    "Enter input file name. INPUT file successfully opened \nEnter output file name. you entered " + N("sq.txt") +
    "\n OUTPUT file successfully created ";

struct Table_Case {
  const char* what;
  std::string input;
  std::string table;         // the output file after the run
  std::string printed_name;  // empty for a complete run
  std::string message;
};

void PrintTo(const Table_Case& c, std::ostream* os) { *os << c.what; }

class Table : public ::testing::TestWithParam<Table_Case> {};

TEST_P(Table, WritesTheRowsAndEndsAsItShould) {
  const Table_Case& c = GetParam();
  Scratch_Dir dir;
  Write_File(dir / "nums.txt", c.input);
  const auto result = Run_Squares(dir, "nums.txt\nsq.txt\n");
  EXPECT_EQ(Read_File(dir / "sq.txt"), c.table);
  if (c.printed_name.empty()) {
    EXPECT_EQ(result.out, Complete_Dialogue("nums.txt", "sq.txt"));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
  } else {
    // The clean-up ends the open line before the report is written.
    EXPECT_EQ(result.out, Created_Line_Open + "\n");
    EXPECT_EQ(result.err, Report(c.printed_name, c.message));
    EXPECT_EQ(result.exit_status, 1);
  }
}

const std::string Data_Error = "ORB.IO_EXCEPTIONS.DATA_ERROR";
const std::string Conversion = "a-tiinio:69 instantiated at a-inteio:18";

INSTANTIATE_TEST_SUITE_P(
    Cases, Table,
    ::testing::Values(
        Table_Case{"empty file", "", Heading, "", ""}, Table_Case{"only a line end", "\n", Heading, "", ""},
        Table_Case{"line end and page mark", "\n\f", Heading, "", ""},
        Table_Case{"mixed layout", "7\t-12 \n\n0\f+5\n 1_000 16#FF#\n2:1010: 1e3 16#f#E1",
                   Heading + "     7          49\n"
                             "   -12         144\n"
                             "     0           0\n"
                             "     5          25\n"
                             "  1000     1000000\n"
                             "   255       65025\n"
                             "    10         100\n"
                             "  1000     1000000\n"
                             "   240       57600\n",
                   "", ""},
        Table_Case{"largest squares", "46340\n-46340\n", Heading + " 46340  2147395600\n-46340  2147395600\n", "", ""},
        Table_Case{"square too large", "1 46341\n", Heading + "     1           1\n", "CONSTRAINT_ERROR",
                   "korvel:53 overflow check failed"},
        Table_Case{"negative square too large", "-46341\n", Heading, "CONSTRAINT_ERROR",
                   "korvel:53 overflow check failed"},
        Table_Case{"third number too large", "1 2 50000 3\n", Heading + "     1           1\n     2           4\n",
                   "CONSTRAINT_ERROR", "korvel:53 overflow check failed"},
        Table_Case{"trailing blanks", "3  \n", Heading + "     3           9\n", "ORB.IO_EXCEPTIONS.END_ERROR",
                   "a-textio:409"},
        Table_Case{"empty last line", "3\n\n", Heading + "     3           9\n", "ORB.IO_EXCEPTIONS.END_ERROR",
                   "a-textio:409"},
        Table_Case{"word after a number", "12abc\n", Heading + "    12         144\n", Data_Error, Conversion},
        Table_Case{"carriage return after a number", "4\r\n5\r\n", Heading + "     4          16\n", Data_Error,
                   Conversion},
        Table_Case{"negative exponent", "1E-3\n", Heading, Data_Error, "a-tigeau:59"},
        Table_Case{"out of range", "2147483648\n", Heading, Data_Error, Conversion}));

// An input larger than 4 GiB (sparse: a number, a line end, then zero
// bytes) is opened and read like any other, on 32-bit builds too: the row
// of its number, then the zero byte, which cannot start a number.
TEST(LargeInput, PastFourGibibytesIsReadLikeAnyOther) {
  Scratch_Dir dir;
  Write_File(dir / "nums.txt", "3\n");
  const int file = open((dir / "nums.txt").c_str(), O_WRONLY);
  ASSERT_GE(file, 0);
  const bool grown = ftruncate(file, off_t{5} << 30) == 0;
  close(file);
  if (!grown) GTEST_SKIP() << "this file system cannot hold a sparse file of 5 GiB";
  const auto result = Run_Squares(dir, "nums.txt\nsq.txt\n");
  EXPECT_EQ(result.err, Report(Data_Error, Conversion));
  EXPECT_EQ(Read_File(dir / "sq.txt"), Heading + "     3           9\n");
}

// Rows that cannot reach the output file. The table's own Close fails
// with DEVICE_ERROR, and the clean-up then ends standard output's open
// line. After another failure it is the clean-up's close that fails: the
// report is PROGRAM_ERROR, and the clean-up stops there, so standard
// output's open line is not ended and the report follows it directly.
// The output's buffer holds 131,072 bytes: the heading and 6,897 rows of
// 19 bytes fit, and the row after them makes the first write, inside the
// table.
TEST(TableOutput, RowsThatCannotBeWritten) {
  struct Case {
    std::string input;
    std::string report;
    std::string line_end;  // what the clean-up adds to standard output
  };
  const Case cases[] = {
      {"1 2\n", Report("ORB.IO_EXCEPTIONS.DEVICE_ERROR", "s-fileio:272"), "\n"},
      {"1 2 x\n", Report("PROGRAM_ERROR", "s-fileio:272"), ""},
      {Numbers(6897), Report("ORB.IO_EXCEPTIONS.DEVICE_ERROR", "s-fileio:272"), "\n"},
      {Numbers(6898), Report("PROGRAM_ERROR", "s-fileio:272"), ""},
  };
  for (const Case& c : cases) {
    Scratch_Dir dir;
    Write_File(dir / "nums.txt", c.input);
    const auto result = Run_Squares(dir, "nums.txt\n/dev/full\n");
    EXPECT_EQ(result.err, c.report) << c.input.size();
    EXPECT_EQ(result.exit_status, 1) << c.input.size();
    EXPECT_EQ(result.out,
              "Enter input file name. INPUT file successfully opened \nEnter output file name. you entered " +
                  N("/dev/full") + "\n OUTPUT file successfully created " + c.line_end)
        << c.input.size();
  }
}

}  // namespace
