// Reading text: End_Of_File's look-ahead, Get of one character over line
// and page marks, and Get_Line into a bounded buffer.
#include <gtest/gtest.h>

#include <array>

#include "layer_fixture.hpp"
#include "textio/close.hpp"
#include "textio/failure.hpp"
#include "textio/get_integer.hpp"
#include "textio/get_text.hpp"
#include "textio/open_create.hpp"

namespace {

using namespace textio;
using layer_test::Close_Quietly;
using layer_test::Failure_Text;
using layer_test::Raised;
using test_support::Scratch_Dir;

// The directory matters to the regular file alone; a pipe is given just its bytes. Both kinds come
// back as the same handle type, so one test body can run over either.
File_Handle Open_Kind(const Scratch_Dir& dir, bool regular, const std::string& bytes) {
  return regular ? layer_test::Open_Regular(dir, bytes) : layer_test::Open_Pipe(bytes);
}

// Each content is tried as a regular file and as a pipe, in a fresh directory and on a fresh
// handle, so no look-ahead state passes from one case to the next.
TEST(EndOfFile, WhatRemainsDecides) {
  struct Case {
    std::string remaining;
    bool regular_answer;
    bool pipe_answer;
  };
  // A last line mark counts as the end, and in a regular file so does a line mark followed by a
  // page mark. The two kinds differ in one row: for "\n\f" a regular file is at its end, while in
  // a pipe the form feed is still a character to read. A second line mark, a blank or a form feed
  // with no line mark before it all mean that something remains.
  const Case cases[] = {
      {"", true, true},         {"\n", true, true},    {"\n\f", true, false},  {"\n\fx", false, false},
      {"\n\f\n", false, false}, {"\nx", false, false}, {"\n\n", false, false}, {"x", false, false},
      {" \n", false, false},    {"\f", false, false},
  };
  for (const Case& c : cases) {
    for (const bool regular : {true, false}) {
      Scratch_Dir dir;
      File_Handle file = Open_Kind(dir, regular, c.remaining);
      const bool expected = regular ? c.regular_answer : c.pipe_answer;
      // Asking twice gives the same answer and loses nothing.
      EXPECT_EQ(End_Of_File(file), expected) << testing::PrintToString(c.remaining) << " regular=" << regular;
      EXPECT_EQ(End_Of_File(file), expected) << testing::PrintToString(c.remaining) << " regular=" << regular;
      // The look-ahead may already have taken a line mark from the stream, as with "\nx", yet the
      // counters stay at 1:1. A mark is counted when a later read passes it, not when it is peeked
      // at.
      EXPECT_EQ(file->line, 1);
      EXPECT_EQ(file->col, 1);
      Close_Quietly(file);
    }
  }
}

TEST(EndOfFile, LookAheadLosesNoCharacter) {
  Scratch_Dir dir;
  File_Handle file = layer_test::Open_Regular(dir, "\nx\n\fy");
  char c = 0;
  EXPECT_FALSE(End_Of_File(file));
  EXPECT_TRUE(file->before_lm);
  Get(file, c);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(file->line, 2);
  EXPECT_EQ(file->col, 2);
  EXPECT_FALSE(End_Of_File(file));
  EXPECT_TRUE(file->before_lm_pm);
  Get(file, c);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(file->page, 2);
  EXPECT_EQ(file->line, 1);
  EXPECT_TRUE(End_Of_File(file));
  Close(file);
}

TEST(GetCharacter, PassesOverMarksAndCountsThem) {
  Scratch_Dir dir;
  File_Handle file = layer_test::Open_Regular(dir, "\n\n\f\ra");
  char c = 0;
  Get(file, c);
  EXPECT_EQ(c, '\r');
  EXPECT_EQ(file->page, 2);
  EXPECT_EQ(file->line, 1);
  Get(file, c);
  EXPECT_EQ(c, 'a');
  // Nothing is left after 'a', so Get raises instead of returning a character.
  EXPECT_EQ(Raised([&] { Get(file, c); }), Failure_Text(Error_Kind::END_ERROR, "a-textio:409"));
  Close(file);

  // A page mark starts the line again but leaves the column where it was.
  File_Handle mid_line = layer_test::Open_Regular(dir, "a\fb");
  Get(mid_line, c);
  Get(mid_line, c);
  EXPECT_EQ(c, 'b');
  EXPECT_EQ(mid_line->page, 2);
  EXPECT_EQ(mid_line->line, 1);
  // 'a' moves the column from 1 to 2, the page mark keeps it at 2, and 'b' moves it to 3.
  EXPECT_EQ(mid_line->col, 3);
  Close(mid_line);

  // In a pipe a form feed is an ordinary character.
  File_Handle pipe = layer_test::Open_Pipe("\n\f");
  Get(pipe, c);
  EXPECT_EQ(c, '\f');
  Close(pipe);
}

TEST(GetLine, Cases) {
  struct Case {
    const char* what;
    std::string input;
    // An empty list means that the very first call raises.
    std::vector<std::string> lines;  // what successive Get_Line calls give
    std::string then;                // what the next call raises
  };
  const std::string end_error = Failure_Text(Error_Kind::END_ERROR, "a-textio:631");
  const std::string s79(79, 'a');
  const std::string s80(80, 'b');
  const std::string s100 = std::string(80, 'c') + std::string(20, 'd');
  // The buffer holds 80 characters. A line of 79 ends inside it, so its line end is consumed in
  // the same call. A line of 80 fills it before the line end is reached; that mark stays, and the
  // next call returns an empty line. A line of 100 comes as 80 and then 20, the second call
  // consuming the line end. A form feed inside a line is stored, unlike in Get, which passes over
  // it.
  const Case cases[] = {
      {"empty file", "", {}, end_error},
      {"empty line", "\n", {""}, end_error},
      {"79 characters", s79 + "\n", {s79}, end_error},
      {"80 characters leave the line end", s80 + "\n", {s80, ""}, end_error},
      {"100 characters", s100 + "\nz\n", {s100.substr(0, 80), s100.substr(80), "z"}, end_error},
      {"last line without a line end", "abc", {"abc"}, end_error},
      {"characters are stored as they are", " \t\f\r x \n", {" \t\f\r x "}, end_error},
      {"page mark after the line end is consumed", "ab\n\fcd\n", {"ab", "cd"}, end_error},
  };
  for (const Case& c : cases) {
    Scratch_Dir dir;
    File_Handle file = layer_test::Open_Regular(dir, c.input);
    std::array<char, 80> buffer;
    for (const std::string& expected : c.lines) {
      // Blanked before every call, so that leftovers of a longer line cannot be taken for
      // characters this call wrote.
      buffer.fill(' ');
      std::size_t last = 99;
      Get_Line(file, buffer, last);
      EXPECT_EQ(std::string(buffer.data(), last), expected) << c.what;
      // Nothing after the stored characters is touched.
      EXPECT_EQ(std::string(buffer.data() + last, 80 - last), std::string(80 - last, ' ')) << c.what;
    }
    std::size_t last = 0;
    EXPECT_EQ(Raised([&] { Get_Line(file, buffer, last); }), c.then) << c.what;
    Close_Quietly(file);
  }
}

TEST(GetLine, CountersAndPageMarks) {
  Scratch_Dir dir;
  File_Handle file = layer_test::Open_Regular(dir, "ab\n\fcd\n");
  std::array<char, 80> buffer;
  std::size_t last = 0;
  Get_Line(file, buffer, last);
  EXPECT_EQ(file->page, 2);
  EXPECT_EQ(file->line, 1);
  Get_Line(file, buffer, last);
  EXPECT_EQ(file->line, 2);
  EXPECT_EQ(file->col, 1);
  Close(file);

  // A pipe is not read past the line end: the form feed is the next line.
  File_Handle pipe = layer_test::Open_Pipe("ab\n\fcd\n");
  Get_Line(pipe, buffer, last);
  EXPECT_EQ(pipe->page, 1);
  Get_Line(pipe, buffer, last);
  EXPECT_EQ(std::string(buffer.data(), last), "\fcd");
  Close(pipe);

  // A line mark and page mark left pending by End_Of_File end the line.
  File_Handle pending = layer_test::Open_Regular(dir, "\n\fx\n");
  // This call has already taken "\n\f" from the stream. Get_Line must therefore go by the pending
  // flag and return an empty line; reading straight on would give "x" first and lose that line.
  EXPECT_FALSE(End_Of_File(pending));
  Get_Line(pending, buffer, last);
  EXPECT_EQ(last, 0u);
  EXPECT_EQ(pending->page, 2);
  Get_Line(pending, buffer, last);
  EXPECT_EQ(std::string(buffer.data(), last), "x");
  Close(pending);
}

// The string given to each input is what can be read before the failure, so its length chooses
// which read fails: the first one, one after two line marks, or one in the middle of a line.
TEST(Reading, ReadErrorsAreDeviceErrors) {
  using layer_test::Failing_Input;
  const std::string get_failed = Failure_Text(Error_Kind::DEVICE_ERROR, "a-textio:778");
  char c = 0;
  std::array<char, 80> buffer;
  std::size_t last = 0;
  Integer n = 0;
  {
    Failing_Input input("");
    EXPECT_EQ(Raised([&] { End_Of_File(input.file); }), get_failed);
  }
  {
    Failing_Input input("\n\n");
    EXPECT_EQ(Raised([&] { Get(input.file, c); }), get_failed);
  }
  {
    Failing_Input input("ab");
    EXPECT_EQ(Raised([&] { Get_Line(input.file, buffer, last); }), get_failed);
  }
  {
    // The peek after a line mark and a page mark.
    Failing_Input input("\n\f");
    EXPECT_EQ(Raised([&] { End_Of_File(input.file); }), Failure_Text(Error_Kind::DEVICE_ERROR, "a-textio:962"));
  }
  {
    // While passing over separators, then while gathering the token.
    Failing_Input separators("  ");
    EXPECT_EQ(Raised([&] { Get(separators.file, n); }), get_failed);
    // The blank is passed and "12" gathered before the failure, which is reported with the token
    // reader's own message.
    Failing_Input token(" 12");
    EXPECT_EQ(Raised([&] { Get(token.file, n); }), Failure_Text(Error_Kind::DEVICE_ERROR, "a-tigeau:101"));
  }
}

TEST(Reading, RefusesAFileThatIsNotOpenOrIsForWriting) {
  Scratch_Dir dir;
  File_Handle none = nullptr;
  File_Handle output = nullptr;
  Create(output, File_Mode::Out_File, dir / "out");
  char c = 0;
  Integer n = 0;
  std::array<char, 4> buffer;
  std::size_t last = 0;
  // The closed handle must be recognised before the mode is looked at, since a null one has no
  // mode to read.
  for (File_Handle file : {none, output}) {
    const std::string expected = file == nullptr ? Failure_Text(Error_Kind::STATUS_ERROR, "s-fileio:174")
                                                 : Failure_Text(Error_Kind::MODE_ERROR, "s-fileio:176");
    EXPECT_EQ(Raised([&] { End_Of_File(file); }), expected);
    EXPECT_EQ(Raised([&] { Get(file, c); }), expected);
    EXPECT_EQ(Raised([&] { Get(file, n); }), expected);
    EXPECT_EQ(Raised([&] { Get_Line(file, buffer, last); }), expected);
  }
  Close(output);
}

}  // namespace
