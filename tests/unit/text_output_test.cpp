// Writing text: Put, Put_Line, New_Line, Close's line termination, and the
// checks that refuse a closed file or one opened for reading.
#include <gtest/gtest.h>

#include "layer_fixture.hpp"
#include "textio/close.hpp"
#include "textio/failure.hpp"
#include "textio/file_lists.hpp"
#include "textio/open_create.hpp"
#include "textio/put.hpp"
#include "textio/standard_files.hpp"

namespace {

using namespace textio;
using layer_test::Failure_Text;
using layer_test::Raised;
using layer_test::Recorded_Output;
using test_support::Read_File;
using test_support::Scratch_Dir;

// The empty string causes no write at all. A line feed inside a string counts as one more column
// and not as a new line, so the column goes 1, 4, 4, 7 while the line stays 1.
TEST(Put, StringIsOneWriteAndAdvancesTheColumn) {
  Recorded_Output out;
  Put(out.file, "abc");
  Put(out.file, "");
  Put(out.file, "d\ne");
  EXPECT_EQ(out.writes, (std::vector<std::string>{"abc", "d\ne"}));
  EXPECT_EQ(out.record.col, 7);
  EXPECT_EQ(out.record.line, 1);
}

// Three characters from Count_Last - 1 would pass the limit, so the column stops at Count_Last.
// The line counter does the same when New_Line finds it already there.
TEST(Put, CountersStopAtTheTopOfTheirRange) {
  Recorded_Output out;
  out.record.col = Count_Last - 1;
  Put(out.file, "abc");
  EXPECT_EQ(out.record.col, Count_Last);
  out.record.line = Count_Last;
  New_Line(out.file);
  EXPECT_EQ(out.record.line, Count_Last);
}

TEST(PutLine, LongItemGoesOutInTwoWritesOfWhichTheLastIs512PlusLineEnd) {
  Recorded_Output out;
  // The 600 characters split into the first 88 and the last 512, and the line mark joins the
  // second write.
  const std::string item(88, 'a');
  const std::string tail(512, 'b');
  // A column other than 1 shows that Put_Line sets it back and does not merely leave it alone.
  out.record.col = 5;
  Put_Line(out.file, item + tail);
  ASSERT_EQ(out.writes.size(), 2u);
  EXPECT_EQ(out.writes[0], item);
  EXPECT_EQ(out.writes[1], tail + "\n");
  EXPECT_EQ(out.record.line, 2);
  EXPECT_EQ(out.record.col, 1);

  // An item of 80 characters fits with its line mark into one write; the recorder keeps the
  // earlier two, so the total is three.
  Put_Line(out.file, std::string(80, ' '));
  ASSERT_EQ(out.writes.size(), 3u);
  EXPECT_EQ(out.writes[2], std::string(80, ' ') + "\n");
}

TEST(NewLine, WritesOneLineMarkPerSpacing) {
  Recorded_Output out;
  Put(out.file, "x");
  New_Line(out.file, 3);
  EXPECT_EQ(out.All(), "x\n\n\n");
  EXPECT_EQ(out.record.line, 4);
  EXPECT_EQ(out.record.col, 1);
  // A spacing of zero is refused rather than taken as nothing to do.
  EXPECT_EQ(Raised([&] { New_Line(out.file, 0); }), Failure_Text(Error_Kind::CONSTRAINT_ERROR, ""));
}

TEST(Writing, FailedWritesAreDeviceErrorsAndLeaveTheCounters) {
  Recorded_Output out;
  Put(out.file, "ab");
  // Switched on after "ab" has gone out, so the counters hold a column of 3 that a failed call
  // could spoil.
  out.fail_writes = true;
  EXPECT_EQ(Raised([&] { Put(out.file, "cd"); }), Failure_Text(Error_Kind::DEVICE_ERROR, "s-fileio:1083"));
  EXPECT_EQ(Raised([&] { Put_Line(out.file, "cd"); }), Failure_Text(Error_Kind::DEVICE_ERROR, "s-fileio:1083"));
  EXPECT_EQ(Raised([&] { New_Line(out.file); }), Failure_Text(Error_Kind::DEVICE_ERROR, "a-textio:1194"));
  EXPECT_EQ(Raised([&] { Put(out.file, 'c'); }), Failure_Text(Error_Kind::DEVICE_ERROR, "a-textio:1052"));
  // The counters move after a write has succeeded: neither the failed strings, the failed line
  // marks nor the failed character changed them.
  EXPECT_EQ(out.record.col, 3);
  EXPECT_EQ(out.record.line, 1);
}

TEST(Writing, RefusesAFileThatIsNotOpenOrIsForReading) {
  Scratch_Dir dir;
  File_Handle none = nullptr;
  File_Handle input = layer_test::Open_Regular(dir, "1\n");
  const std::string status = Failure_Text(Error_Kind::STATUS_ERROR, "s-fileio:187");
  const std::string mode = Failure_Text(Error_Kind::MODE_ERROR, "s-fileio:189");
  EXPECT_EQ(Raised([&] { Put(none, "x"); }), status);
  EXPECT_EQ(Raised([&] { Put_Line(none, "x"); }), status);
  EXPECT_EQ(Raised([&] { New_Line(none); }), status);
  EXPECT_EQ(Raised([&] { Put(input, "x"); }), mode);
  EXPECT_EQ(Raised([&] { Put_Line(input, "x"); }), mode);
  EXPECT_EQ(Raised([&] { New_Line(input); }), mode);
  // Close reports a null handle with a message of its own, different from the one the writing
  // calls share.
  EXPECT_EQ(Raised([&] { Close(none); }), Failure_Text(Error_Kind::STATUS_ERROR, "s-fileio:163"));
  layer_test::Close_Quietly(input);
}

// What Close leaves in an output file, by what was written before it.
TEST(Close, LineTermination) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below capture nothing and get the file as their
    // argument.
    void (*write)(File_Handle);
    const char* bytes;
  };
  // Close ends a partial line, and gives a file with nothing written one line mark. A line that is
  // already ended gets no second mark, so an untouched file and one with a single New_Line hold
  // the same byte.
  const Case cases[] = {
      {"nothing written", [](File_Handle) {}, "\n"},
      {"partial line", [](File_Handle f) { Put(f, "abc"); }, "abc\n"},
      {"complete line", [](File_Handle f) { Put_Line(f, "abc"); }, "abc\n"},
      {"only a line end", [](File_Handle f) { New_Line(f); }, "\n"},
  };
  for (const Case& c : cases) {
    Scratch_Dir dir;
    File_Handle file = nullptr;
    Create(file, File_Mode::Out_File, dir / "out");
    c.write(file);
    Close(file);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(Read_File(dir / "out"), c.bytes) << c.what;
  }
}

TEST(Close, InputFileGetsNothingWritten) {
  Scratch_Dir dir;
  File_Handle input = layer_test::Open_Regular(dir, "12");
  // Copied before Close, which sets the handle to null and leaves nothing to ask for the name.
  const std::string name(input->Name());
  Close(input);
  EXPECT_EQ(input, nullptr);
  EXPECT_EQ(Read_File(name), "12");
}

// Writes to /dev/full fail for lack of space, but Put_Line succeeds because its text is still in
// the stream's buffer. The failure appears when closing flushes it. Even then the handle becomes
// null and the file leaves the list of open files, whose head is Standard_Error again.
TEST(Close, HostCloseFailureIsDeviceErrorAndTheFileIsClosedAllTheSame) {
  File_Handle file = nullptr;
  Create(file, File_Mode::Out_File, "/dev/full");
  Put_Line(file, "rows that stay in the buffer");
  EXPECT_EQ(Open_Files_Head(), file);
  EXPECT_EQ(Raised([&] { Close(file); }), Failure_Text(Error_Kind::DEVICE_ERROR, "s-fileio:272"));
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(Open_Files_Head(), Standard_Error());
}

}  // namespace
