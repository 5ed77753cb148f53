// End-to-end: the dialogue, opening and creating files, and the reports of
// every way the dialogue can fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "e2e_helpers.hpp"

namespace {

using namespace e2e;
using test_support::File_Exists;
using test_support::Read_File;
using test_support::Run_Options;
using test_support::Scratch_Dir;
using test_support::Stdin_Kind;
using test_support::Write_File;

// Built at start-up from Heading, an inline variable defined earlier through the included header,
// so it is initialised first. Each row is a number right-aligned in 6 places and its square in 12.
const std::string Table_3_4_5 = Heading +
                                "     3           9\n"
                                "     4          16\n"
                                "     5          25\n";

TEST(Dialogue, TypicalRunByteForByte) {
  for (const Stdin_Kind kind : {Stdin_Kind::Pipe, Stdin_Kind::Regular_File}) {
    // A fresh directory for each kind of input, so the second pass cannot be satisfied by the
    // sq.txt the first one left.
    Scratch_Dir dir;
    Write_File(dir / "nums.txt", "3 4\n5\n");
    Run_Options options;
    options.stdin_kind = kind;
    const auto result = Run_Squares(dir, "nums.txt\nsq.txt\n", options);
    EXPECT_EQ(result.out, Complete_Dialogue("nums.txt", "sq.txt"));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(Read_File(dir / "sq.txt"), Table_3_4_5);
    EXPECT_EQ(Read_File(dir / "nums.txt"), "3 4\n5\n");
  }
}

TEST(Dialogue, ArgumentsAreIgnored) {
  Scratch_Dir dir;
  Write_File(dir / "nums.txt", "7\n");
  Run_Options options;
  // Run_Squares passes an empty argument list, so this test calls Run_Program itself and must set
  // the directory and the typed bytes that Run_Squares would have filled in.
  options.directory = dir.path();
  options.stdin_bytes = "nums.txt\nsq.txt\n";
  const auto result = test_support::Run_Program(test_support::Squares_Binary(), {"--help", "x"}, options);
  EXPECT_EQ(result.out, Complete_Dialogue("nums.txt", "sq.txt"));
  EXPECT_EQ(result.exit_status, 0);
}

TEST(Dialogue, ExistingOutputIsEmptiedAndRewritten) {
  Scratch_Dir dir;
  Write_File(dir / "nums.txt", "3 4\n5\n");
  // Far longer than the table: if the old contents were overwritten but not cut off, a tail of x's
  // would remain and the comparison would fail.
  Write_File(dir / "sq.txt", std::string(10000, 'x'));
  const auto result = Run_Squares(dir, "nums.txt\nsq.txt\n");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(Read_File(dir / "sq.txt"), Table_3_4_5);
}

TEST(Dialogue, NamesKeepTheirBlanks) {
  Scratch_Dir dir;
  Write_File(dir / " in ", "2\n");
  const auto result = Run_Squares(dir, " in \nout \n");
  EXPECT_EQ(result.out, Complete_Dialogue(" in ", "out "));
  // The echo cannot show that the trailing blank was kept, because N pads to 80 characters and
  // gives the same text for "out" and "out ". The file's name on disk does show it.
  EXPECT_EQ(Read_File(dir / "out "), Heading + "     2           4\n");
}

TEST(Dialogue, EmptyOutputNameWritesATemporaryFileThatIsDeleted) {
  Scratch_Dir dir;
  Scratch_Dir temp;
  Write_File(dir / "nums.txt", "3 4\n5\n");
  Run_Options options;
  // Run_Squares points TMPDIR at the run's own directory when no environment is given. A separate
  // one lets the test check both places: the temporary directory must end empty, and the run's
  // directory must hold one entry, nums.txt.
  options.environment = {{"TMPDIR", temp.path()}};
  const auto result = Run_Squares(dir, "nums.txt\n\n", options);
  EXPECT_EQ(result.out, Complete_Dialogue("nums.txt", ""));
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Dialogue, InputNameOfExactlyEightyCharactersLeavesItsLineEndForTheOutputName) {
  Scratch_Dir dir;
  Scratch_Dir temp;
  // Eighty is also the longest name N can take: its padding is 80 minus the size, which is 0 here
  // and would wrap round to a huge count at 81.
  const std::string name(80, 'n');
  Write_File(dir / name, "6\n");
  Run_Options options;
  options.environment = {{"TMPDIR", temp.path()}};
  // The name takes all 80 characters of the first read, so the second read meets only the line end
  // left behind and gives an empty name. The output is then a temporary file, and the second typed
  // line is not used.
  const auto result = Run_Squares(dir, name + "\nnever-read\n", options);
  EXPECT_EQ(result.out, Complete_Dialogue(name, ""));
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_FALSE(File_Exists(dir / "never-read"));
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST(Dialogue, LongInputLineGivesItsRestAsTheOutputName) {
  Scratch_Dir dir;
  const std::string name(80, 'n');
  Write_File(dir / name, "6\n");
  // The typed line has 84 characters: the first 80 name the input, and the remaining "rest" is the
  // output name, with no second line needed.
  const auto result = Run_Squares(dir, name + "rest\n");
  EXPECT_EQ(result.out, Complete_Dialogue(name, "rest"));
  EXPECT_EQ(Read_File(dir / "rest"), Heading + "     6          36\n");
}

// Each way the dialogue can fail: what standard output holds, and the report.
struct Dialogue_Failure {
  // A label for the case, printed by PrintTo and after each failed check.
  const char* what;
  std::string typed;
  std::string expected_out;
  // Report joins this and the message as "raised NAME : message", with a line end before and
  // after.
  std::string printed_name;
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Dialogue_Failure. Without it a failing case would be shown as raw bytes.
void PrintTo(const Dialogue_Failure& c, std::ostream* os) { *os << c.what; }

// What standard output holds once the input is open; the cases that fail later, at the output
// name, start with it.
const std::string First_Line = "Enter input file name. INPUT file successfully opened \n";

class DialogueFailure : public ::testing::TestWithParam<Dialogue_Failure> {};

TEST_P(DialogueFailure, EndsWithTheReport) {
  const Dialogue_Failure& c = GetParam();
  Scratch_Dir dir;
  Write_File(dir / "nums.txt", "3 4\n5\n");
  // Made for every case: it serves as a name that is a directory, and "adir/../nums.txt" resolves
  // only if adir exists.
  mkdir((dir / "adir").c_str(), 0755);
  const auto result = Run_Squares(dir, c.typed);
  EXPECT_EQ(result.out, c.expected_out) << c.what;
  EXPECT_EQ(result.err, Report(c.printed_name, c.message)) << c.what;
  EXPECT_EQ(result.exit_status, 1) << c.what;
  // Matters most where the output names the input again: emptying the output before comparing the
  // two files would destroy the numbers.
  EXPECT_EQ(Read_File(dir / "nums.txt"), "3 4\n5\n") << c.what;
}

// The cases follow the dialogue, from no input at all to an output that is the input. Input that
// ends before the output name leaves the prompt without an echo, while a name that was read but
// refused is echoed first. The NUL case passes its length, 8 + 1 + 1 + 1 + 7 + 1 = 19, because a
// string built from the bare literal would stop at the NUL. It expects the report of a missing
// file although nums.txt exists, so the name must not be cut at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogueFailure,
    ::testing::Values(
        Dialogue_Failure{"no input at all", "", "Enter input file name.\n", "ORB.IO_EXCEPTIONS.END_ERROR",
                         "a-textio:631"},
        Dialogue_Failure{"empty input name", "\n", "Enter input file name.\n", "ORB.IO_EXCEPTIONS.NAME_ERROR",
                         "s-fileio:792"},
        Dialogue_Failure{"missing input", "missing.txt\nout.txt\n", "Enter input file name.\n",
                         "ORB.IO_EXCEPTIONS.NAME_ERROR", "s-fileio:935"},
        Dialogue_Failure{"input is a directory", "adir\nout.txt\n", "Enter input file name.\n",
                         "ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:937"},
        Dialogue_Failure{"input name with a NUL byte", std::string("nums.txt\0x\nout.txt\n", 19),
                         "Enter input file name.\n", "ORB.IO_EXCEPTIONS.NAME_ERROR", "s-fileio:935"},
        Dialogue_Failure{"input ends after one line", "nums.txt\n", First_Line + "Enter output file name.\n",
                         "ORB.IO_EXCEPTIONS.END_ERROR", "a-textio:631"},
        Dialogue_Failure{"output in a missing directory", "nums.txt\nno/such/out.txt\n",
                         First_Line + "Enter output file name. you entered " + N("no/such/out.txt") + "\n",
                         "ORB.IO_EXCEPTIONS.NAME_ERROR", "s-fileio:935"},
        Dialogue_Failure{"output is a directory", "nums.txt\nadir\n",
                         First_Line + "Enter output file name. you entered " + N("adir") + "\n",
                         "ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:937"},
        Dialogue_Failure{"same name twice", "nums.txt\nnums.txt\n",
                         First_Line + "Enter output file name. you entered " + N("nums.txt") + "\n",
                         "ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867"},
        Dialogue_Failure{"same file by another spelling", "nums.txt\nadir/../nums.txt\n",
                         First_Line + "Enter output file name. you entered " + N("adir/../nums.txt") + "\n",
                         "ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867"}));

TEST(Dialogue, HardLinkToTheInputIsTheSameFile) {
  Scratch_Dir dir;
  Write_File(dir / "nums.txt", "3 4\n5\n");
  // Both names are directory entries of one file, so comparing paths, even resolved ones, would
  // not reveal it. The test stops if the link fails, since alias.txt would then be an ordinary new
  // output.
  ASSERT_EQ(link((dir / "nums.txt").c_str(), (dir / "alias.txt").c_str()), 0);
  const auto result = Run_Squares(dir, "nums.txt\nalias.txt\n");
  EXPECT_EQ(result.err, Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867"));
  EXPECT_EQ(Read_File(dir / "nums.txt"), "3 4\n5\n");
}

TEST(Dialogue, NoTemporaryNameFromTheHost) {
  Scratch_Dir dir;
  Write_File(dir / "nums.txt", "1\n");
  Run_Options options;
  // This directory is never created, so no temporary file can be made in it. The empty name is
  // still echoed, as 80 blanks, before the run fails.
  options.environment = {{"TMPDIR", dir / "missing-dir"}};
  const auto result = Run_Squares(dir, "nums.txt\n\n", options);
  EXPECT_EQ(result.out, First_Line + "Enter output file name. you entered " + N("") + "\n");
  EXPECT_EQ(result.err, Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:798"));
  EXPECT_EQ(result.exit_status, 1);
}

TEST(Dialogue, StandardOutputThatCannotBeWritten) {
  Scratch_Dir dir;
  Write_File(dir / "nums.txt", "1\n");
  Run_Options full;
  // Every write to this Linux device fails as if the disk were full.
  full.stdout_path = "/dev/full";
  Run_Options closed_pipe;
  closed_pipe.close_stdout_pipe = true;
  for (const Run_Options& options : {full, closed_pipe}) {
    const auto result = Run_Squares(dir, "nums.txt\nout.txt\n", options);
    EXPECT_EQ(result.err, Report("ORB.IO_EXCEPTIONS.DEVICE_ERROR", "s-fileio:1083"));
    EXPECT_EQ(result.exit_status, 1);
    // Writing to a pipe without a reader raises SIGPIPE, whose default action ends the process.
    // The run has to end with its own report and exit status 1 instead.
    EXPECT_EQ(result.signal, 0);
  }
}

}  // namespace
