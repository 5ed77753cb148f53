// Integer Get: what it gathers, what it gives or raises, and exactly which
// bytes it leaves for the next read.
#include "textio/get_integer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "layer_fixture.hpp"
#include "textio/close.hpp"
#include "textio/failure.hpp"
#include "textio/get_text.hpp"

namespace {

using namespace textio;
using layer_test::Close_Quietly;
using layer_test::Failure_Text;
using layer_test::Raised;
using test_support::Get_Unless_End_Of_File;
using test_support::Number_Reading;
using test_support::Number_Transcript;
using test_support::Scratch_Dir;

const std::string Conversion_Failure = Failure_Text(Error_Kind::DATA_ERROR, "a-tiinio:69 instantiated at a-inteio:18");
const std::string Stopped_Short = Failure_Text(Error_Kind::DATA_ERROR, "a-tigeau:59");
const std::string End_Error = Failure_Text(Error_Kind::END_ERROR, "a-textio:409");

std::string Rest_Of(File_Handle file) {
  std::string rest;
  for (int c; (c = std::getc(file->stream)) != EOF;) rest += static_cast<char>(c);
  return rest;
}

struct Gather_Case {
  std::string input;
  std::string outcome;  // the value, or the failure
  std::string left;
};

void PrintTo(const Gather_Case& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

class GetInteger : public ::testing::TestWithParam<Gather_Case> {};

TEST_P(GetInteger, GathersTheTokenAndLeavesTheRest) {
  const Gather_Case& c = GetParam();
  for (const bool regular : {true, false}) {
    Scratch_Dir dir;
    File_Handle file = regular ? layer_test::Open_Regular(dir, c.input) : layer_test::Open_Pipe(c.input);
    Integer item = 12345;
    const std::string raised = Raised([&] { Get(file, item); });
    EXPECT_EQ(raised.empty() ? std::to_string(item) : raised, c.outcome) << "regular=" << regular;
    EXPECT_EQ(Rest_Of(file), c.left) << "regular=" << regular;
    Close_Quietly(file);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GetInteger,
    ::testing::Values(Gather_Case{"-5 ", "-5", " "}, Gather_Case{"+5\n", "5", "\n"},
                      Gather_Case{"1_000\n", "1000", "\n"}, Gather_Case{"16#FF# 1", "255", " 1"},
                      Gather_Case{"2:1010:", "10", ""}, Gather_Case{"1E3\n", "1000", "\n"},
                      Gather_Case{"12abc", "12", "abc"}, Gather_Case{"1.5", "1", ".5"}, Gather_Case{"1,2", "1", ",2"},
                      Gather_Case{"- 5", Conversion_Failure, " 5"}, Gather_Case{"1E-3 ", Stopped_Short, " "},
                      Gather_Case{"1__0", Conversion_Failure, "_0"}, Gather_Case{"16:FF#", Conversion_Failure, "#"},
                      Gather_Case{"16##x", Stopped_Short, "x"}, Gather_Case{"2147483648\n", Conversion_Failure, "\n"},
                      Gather_Case{"-2147483648\n", "-2147483648", "\n"}, Gather_Case{"_1", Conversion_Failure, "_1"},
                      Gather_Case{"abc", Conversion_Failure, "abc"}, Gather_Case{"5\r\n", "5", "\r\n"},
                      Gather_Case{"\r5", Conversion_Failure, "\r5"}, Gather_Case{" \t\n\n 7\n", "7", "\n"},
                      Gather_Case{"7", "7", ""}, Gather_Case{" \t\n ", End_Error, ""}, Gather_Case{"", End_Error, ""},
                      Gather_Case{"1e+", Stopped_Short, ""}, Gather_Case{"16#f_", Conversion_Failure, ""}));

TEST(GetIntegerPageMarks, AreSeparatorsOnlyInARegularFile) {
  Scratch_Dir dir;
  for (const std::string input : {"1\n\f2", "1\f2"}) {
    File_Handle file = layer_test::Open_Regular(dir, input);
    Integer a = 0;
    Integer b = 0;
    Get(file, a);
    EXPECT_FALSE(End_Of_File(file));
    Get(file, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(file->page, 2);
    EXPECT_EQ(file->line, 1);
    Close(file);

    File_Handle pipe = layer_test::Open_Pipe(input);
    Get(pipe, a);
    EXPECT_EQ(Raised([&] { Get(pipe, b); }), Conversion_Failure) << testing::PrintToString(input);
    Close(pipe);
  }
}

TEST(GetIntegerCounters, ColumnStandsJustAfterTheToken) {
  Scratch_Dir dir;
  File_Handle file = layer_test::Open_Regular(dir, "  123 45\n6");
  Integer n = 0;
  Get(file, n);
  EXPECT_EQ(file->col, 6);
  Get(file, n);
  EXPECT_EQ(file->col, 9);
  Get(file, n);
  EXPECT_EQ(file->line, 2);
  EXPECT_EQ(file->col, 2);
  Close(file);
}

// Get of one character counts a token's first byte and takes the count off
// again when it pushes the byte back, so a column at the top of its range
// comes out one below it; every reading path must do the same.
TEST(GetIntegerCounters, ColumnAtTheTopOfItsRangeComesOutOneBelowIt) {
  Scratch_Dir dir;
  for (const bool buffered : {true, false}) {
    for (const bool one_pass : {false, true}) {
      File_Handle file = layer_test::Open_Regular(dir, " x\n");
      if (!buffered) std::setvbuf(file->stream, nullptr, _IONBF, 0);
      file->col = Count_Last;
      Integer n = 0;
      EXPECT_EQ(Raised([&] { one_pass ? (void)Get_Unless_End_Of_File(file, n) : Get(file, n); }), Conversion_Failure);
      EXPECT_EQ(file->col, Count_Last - 1) << "buffered " << buffered << " one pass " << one_pass;
      Close_Quietly(file);
    }
  }
}

TEST(GetIntegerLongToken, IsGatheredToItsEndAndNeverConverted) {
  Scratch_Dir dir;
  // 300 zeros and a 5: a cut-down token would read as 0.
  File_Handle file = layer_test::Open_Regular(dir, std::string(300, '0') + "5 7");
  Integer n = 0;
  EXPECT_EQ(Raised([&] { Get(file, n); }), Conversion_Failure);
  EXPECT_EQ(file->col, 302);
  Get(file, n);
  EXPECT_EQ(n, 7);
  Close(file);

  // 255 characters still fit and convert.
  File_Handle fits = layer_test::Open_Regular(dir, std::string(254, '0') + "5");
  Get(fits, n);
  EXPECT_EQ(n, 5);
  Close(fits);
}

}  // namespace

namespace {

// How a transcript reads the file: the step-by-step way (unbuffered, so
// the stream holds one byte at a time and no shortcut can apply), or with
// the usual buffer in each way the layer offers.
// The counters may be set first, to where they start.
struct Start {
  Count line = 1;
  Count col = 1;
};

std::string Transcript(const Scratch_Dir& dir, const std::string& input, bool step_by_step, Number_Reading reading,
                       Start start = {}) {
  File_Handle file = layer_test::Open_Regular(dir, input);
  if (step_by_step) std::setvbuf(file->stream, nullptr, _IONBF, 0);
  file->line = start.line;
  file->col = start.col;
  const std::string transcript = Number_Transcript(file, reading);
  Close_Quietly(file);
  return transcript;
}

// Returns the step-by-step transcript, which the buffered ones must equal.
std::string Expect_Same_Reading(const Scratch_Dir& dir, const std::string& input, const std::string& what,
                                Start start = {}) {
  const std::string step_by_step = Transcript(dir, input, true, Number_Reading::Two_Calls, start);
  for (const Number_Reading reading : {Number_Reading::Two_Calls, Number_Reading::One_Step,
                                       Number_Reading::Through_A_Reader, Number_Reading::Reader_After_End_Of_File})
    EXPECT_EQ(Transcript(dir, input, false, reading, start), step_by_step)
        << what << " reading " << static_cast<int>(reading);
  return step_by_step;
}

const char* const Pieces[] = {
    "7",    "-12",   "+5",    "123456789", "1234567890", "-2147483648", "1_000",      "16#FF#",
    "1E3",  "1e",    "12abc", "x",         "_1",         "2147483648",  "007",        "-",
    "9#",   "1:",    "3E+",   "46340",     "000000000",  "99999",       "1__0",       "16:FF#",
    "1E-3", "1_2_3", "12_",   "2#1_0#E1",  "-16#b_5e#",  "1_23456789",  "1_234567890"};

TEST(GetIntegerBuffering, TheSameWhateverTheBufferHolds) {
  // With the usual buffer most numbers take the shortcuts; step by step
  // none can. All the readings must give the same numbers, the same
  // failures and the same counters. Runs of blanks and line marks of
  // fifteen bytes fit one sweep; longer ones take more than one. Every
  // byte the rules treat apart comes between numbers: blank, tab, line
  // mark, page mark, and a CR and a control byte, which are no separators.
  const char* const separators[] = {" ",
                                    "\r",
                                    " \r\n",
                                    "\x0B",
                                    "\n\x01 ",
                                    "  ",
                                    "\t",
                                    "\n",
                                    "\n\n",
                                    "\f",
                                    " \n",
                                    "",
                                    " \t \t  ",
                                    "\n \f\t",
                                    "\n\f",
                                    "\t                    \t   ",
                                    "                \n",
                                    "               ",
                                    " \n\t\n  \t",
                                    "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n",
                                    "\t\n"};
  std::mt19937 rng(7);
  std::string input;
  for (int k = 0; k < 3000; ++k) {
    input += Pieces[rng() % std::size(Pieces)];
    input += separators[rng() % std::size(separators)];
  }
  Scratch_Dir dir;
  const std::string transcript = Expect_Same_Reading(dir, input, "random pieces");
  EXPECT_GT(std::count(transcript.begin(), transcript.end(), '\n'), 2000);
}

// Every piece, and runs of separators with line and page marks, placed so
// that they straddle the end of the first 4096-byte buffer at each offset.
TEST(GetIntegerBuffering, TheSameAcrossTheBufferEdge) {
  constexpr std::size_t Buffer_Edge = 4096;
  std::vector<std::string> straddling(std::begin(Pieces), std::end(Pieces));
  for (const char* run : {"   \t\t  ", "\n\n\n", "\n\f", " \n \f \n", "\f\f", "  \t                 \t  ", "\r\n",
                          " \r ", "\n\x0B\n", " \t\x01"})
    straddling.push_back(std::string("5") + run + "6");
  Scratch_Dir dir;
  for (const std::string& piece : straddling) {
    for (std::size_t offset = 1; offset <= piece.size() + 2; ++offset) {
      // Filler of whole lines up to just before the edge, then the piece.
      std::string input;
      while (input.size() + 8 < Buffer_Edge - offset) input += "1234567\n";
      input += std::string(Buffer_Edge - offset - input.size() - 1, ' ') + "\n";
      input += piece + "\n" + piece + "\n";
      Expect_Same_Reading(dir, input, piece + " at " + std::to_string(offset));
    }
  }
}

// Counters that start at or near the top of their range stay held there
// on every path, the usual number (one line mark or blank before a short
// plain decimal) included.
TEST(GetIntegerBuffering, CountersHeldAtTheTopOnEveryPath) {
  const std::string input = "12 -345 6\n7 +8 9\n-10\n11\n" + std::string(40, '1') + "\n";
  Scratch_Dir dir;
  for (const Start start : {Start{Count_Last, 1}, Start{Count_Last - 1, Count_Last - 4}, Start{3, Count_Last},
                            Start{Count_Last, Count_Last - 1}}) {
    const std::string transcript =
        Expect_Same_Reading(dir, input, "from " + std::to_string(start.line) + ":" + std::to_string(start.col), start);
    EXPECT_NE(transcript.find(std::to_string(Count_Last)), std::string::npos) << transcript;
  }
}

}  // namespace
