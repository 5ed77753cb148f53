// End-to-end: a new output file and the runs around it. A run that is
// refused at its output never takes away a file another run is writing or
// a file another program put under the name, whether the file system can
// make a file without a name (the output is named only once the run holds
// it) or not (the output is made under its name, and a refused run leaves
// it, empty, changing no name).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "architecture_calls.hpp"
#include "e2e_helpers.hpp"
#include "traced_run.hpp"

namespace {

using namespace e2e;
using test_support::File_Exists;
using test_support::Read_File;
using test_support::Run_Options;
using test_support::Scratch_Dir;
using test_support::System_Call;
using test_support::Write_File;

const std::string In_Use = Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867");
const std::string Unusable = Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:937");

const char* Way(bool unnamed_files) { return unnamed_files ? "unnamed files" : "no unnamed files"; }

bool Makes_Unnamed_File(const System_Call& call) {
  return call.number == SYS_openat && (call.arguments[2] & O_TMPFILE) == O_TMPFILE;
}

// Whether some process holds a lock on the file at `path`.
bool Locked_By_Another(const std::filesystem::path& path) {
  const int probe = open(path.c_str(), O_RDONLY);
  if (probe < 0) return false;
  const bool locked = flock(probe, LOCK_SH | LOCK_NB) != 0;
  close(probe);
  return locked;
}

std::set<std::string> Listing(const Scratch_Dir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.insert(entry.path().filename());
  return names;
}

// Two runs on one new name. The first is held at its output's lock; the
// second, reading a named pipe, makes or finds out.txt, locks it and
// starts its table; then the first goes on. Whichever way the file was
// made, the first is refused and the second, which reports success, has
// its whole table at the name.
TEST(NewOutput, TwoRunsRacingKeepTheTableOfTheOneThatSucceeds) {
  SKIP_WITHOUT_TRACER();
  for (const bool unnamed_files : {true, false}) {
    Scratch_Dir dir;
    Scratch_Dir temp;
    Write_File(dir / "nums.txt", Small_Input);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::atomic<bool> first_done{false};
    test_support::Run_Result second;
    std::thread second_run;
    int locks = 0;
    const auto first = test_support::Run_Traced(
        test_support::Squares_Binary(), {}, Options_In(dir, temp, "nums.txt\nout.txt\n", 20),
        [&](const System_Call& call) {
          if (!unnamed_files && Makes_Unnamed_File(call)) return EOPNOTSUPP;
          if (call.number != SYS_flock || ++locks != 2) return 0;
          Run_Options options;
          options.while_running = [&](pid_t) {
            const int fifo = open((dir / "fifo").c_str(), O_WRONLY);
            if (fifo < 0) return;
            EXPECT_EQ(write(fifo, "6 7\n", 4), 4);
            while (!first_done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(write(fifo, "8\n", 2), 2);
            close(fifo);
          };
          second_run = std::thread([&dir, &second, options] { second = Run_Squares(dir, "fifo\nout.txt\n", options); });
          for (int k = 0; k < 2000 && !Locked_By_Another(dir / "out.txt"); ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
          return 0;
        });
    first_done = true;
    if (second_run.joinable()) second_run.join();
    const std::string way = Way(unnamed_files);
    EXPECT_EQ(first.result.err, In_Use) << way;
    EXPECT_EQ(first.result.exit_status, 1) << way;
    EXPECT_EQ(second.exit_status, 0) << way << ": " << second.err;
    EXPECT_EQ(second.out, Complete_Dialogue("fifo", "out.txt")) << way;
    ASSERT_TRUE(File_Exists(dir / "out.txt")) << way << ": the table of the run that succeeded is gone";
    EXPECT_EQ(Read_File(dir / "out.txt"), Heading + "     6          36\n     7          49\n     8          64\n")
        << way;
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"fifo", "nums.txt", "out.txt"})) << way;
  }
}

// Whether a call changes what a name leads to: a rename, a link or an
// unlink, in any of the forms an architecture has.
bool Changes_A_Name(const System_Call& call) {
  std::set<long> calls = {SYS_renameat2, SYS_linkat, SYS_unlinkat, test_support::Older_System_Calls().unlink};
#ifdef SYS_renameat
  calls.insert(SYS_renameat);
#endif
#ifdef SYS_rename
  calls.insert(SYS_rename);
#endif
#ifdef SYS_link
  calls.insert(SYS_link);
#endif
  return calls.count(call.number) == 1;
}

// A refusal after the run has locked the file it had to make under the
// name (the folder makes no unnamed files, and emptying fails): no name is
// changed, whatever is at the name by then. The empty file the run made is
// left; a file another program renamed onto the name meanwhile is kept,
// whole.
TEST(NewOutput, ARefusedRunMadeUnderTheNameChangesNoName) {
  SKIP_WITHOUT_TRACER();
  for (const bool renamed_onto : {false, true}) {
    Scratch_Dir dir;
    Scratch_Dir temp;
    Write_File(dir / "nums.txt", Small_Input);
    Write_File(dir / "victim", "precious\n");
    int name_changes = 0;
    const auto traced =
        test_support::Run_Traced(test_support::Squares_Binary(), {}, Options_In(dir, temp, "nums.txt\nout.txt\n", 20),
                                 [&](const System_Call& call) {
                                   if (Makes_Unnamed_File(call)) return EOPNOTSUPP;
                                   if (Changes_A_Name(call)) ++name_changes;
                                   if (call.number != test_support::Older_System_Calls().ftruncate) return 0;
                                   if (renamed_onto) {
                                     EXPECT_EQ(rename((dir / "victim").c_str(), (dir / "out.txt").c_str()), 0);
                                   }
                                   return EIO;
                                 });
    const std::string where = renamed_onto ? "a file renamed onto the name" : "nothing else at the name";
    EXPECT_EQ(traced.result.err, Unusable) << where;
    EXPECT_EQ(traced.result.exit_status, 1) << where;
    EXPECT_EQ(name_changes, 0) << where;
    ASSERT_TRUE(File_Exists(dir / "out.txt")) << where;
    EXPECT_EQ(Read_File(dir / "out.txt"), renamed_onto ? "precious\n" : "") << where;
    EXPECT_EQ(Listing(dir), renamed_onto ? (std::set<std::string>{"nums.txt", "out.txt"})
                                         : (std::set<std::string>{"nums.txt", "out.txt", "victim"}))
        << where;
  }
}

// A run that finds the file it opened gone from its name once it holds the
// lock (another run had made it and took it away again) is refused, having
// written nothing: a table written into a file without a name would be lost.
TEST(NewOutput, AFileTakenFromItsNameBeforeTheLockIsNotWritten) {
  SKIP_WITHOUT_TRACER();
  Scratch_Dir dir;
  Scratch_Dir temp;
  Write_File(dir / "nums.txt", Small_Input);
  Write_File(dir / "out.txt", "old\n");
  int locks = 0;
  const auto traced =
      test_support::Run_Traced(test_support::Squares_Binary(), {}, Options_In(dir, temp, "nums.txt\nout.txt\n", 20),
                               [&](const System_Call& call) {
                                 if (call.number == SYS_flock && ++locks == 2) {
                                   EXPECT_EQ(unlink((dir / "out.txt").c_str()), 0);
                                 }
                                 return 0;
                               });
  EXPECT_EQ(traced.result.err, In_Use);
  EXPECT_EQ(traced.result.exit_status, 1);
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"nums.txt"}));
}

// An output name that is a symbolic link: the table goes where the link
// leads, to a file that is there (the check once the output is locked
// follows the link, and finds the file it opened) or to one made there,
// and the link stays a link. With and without unnamed files.
TEST(NewOutput, ASymbolicLinkGetsTheTableInItsTarget) {
  SKIP_WITHOUT_TRACER();
  for (const bool unnamed_files : {true, false}) {
    for (const bool target_exists : {true, false}) {
      Scratch_Dir dir;
      Scratch_Dir temp;
      Write_File(dir / "nums.txt", Small_Input);
      if (target_exists) Write_File(dir / "target.txt", "old\n");
      std::filesystem::create_symlink("target.txt", dir / "out.txt");
      const auto traced = test_support::Run_Traced(
          test_support::Squares_Binary(), {}, Options_In(dir, temp, "nums.txt\nout.txt\n", 20),
          [&](const System_Call& call) { return !unnamed_files && Makes_Unnamed_File(call) ? EOPNOTSUPP : 0; });
      const std::string where = std::string(Way(unnamed_files)) + (target_exists ? ", target there" : ", dangling");
      EXPECT_EQ(traced.result.exit_status, 0) << where << ": " << traced.result.err;
      EXPECT_EQ(traced.result.out, Complete_Dialogue("nums.txt", "out.txt")) << where;
      EXPECT_TRUE(std::filesystem::is_symlink(dir / "out.txt")) << where;
      EXPECT_EQ(Read_File(dir / "target.txt"), Small_Table) << where;
      EXPECT_EQ(Listing(dir), (std::set<std::string>{"nums.txt", "out.txt", "target.txt"})) << where;
    }
  }
}

}  // namespace
