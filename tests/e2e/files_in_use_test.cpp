// End-to-end: a run never destroys a file around it, nor waits on itself.
// Its own standard files are not written over (a log standard error goes
// to included); a file another run or program is reading or writing,
// under either family of locks, is refused before anything is emptied, and
// the run's own locks are seen by both families; its own pipes are never
// its input; and a temporary output leaves nothing behind even where no
// name can be removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "fed_run.hpp"
#include "traced_run.hpp"

namespace {

using namespace e2e;
using test_support::File_Exists;
using test_support::Read_File;
using test_support::Run_Options;
using test_support::Scratch_Dir;
using test_support::Write_File;

const std::string Same_File = Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867");
const std::string Refused_At_Input = "Enter input file name.\n";

// Whether the child has `name` open, looked up among its descriptors.
bool Has_Open(pid_t child, const std::string& name) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error).filename() == name) return true;
  }
  return false;
}

void Wait_Until_Open(pid_t child, const std::string& name) {
  for (int k = 0; k < 5000 && !Has_Open(child, name); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The lock follows the open within a few calls.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// What the two lock families say of a file another process holds: true
// when a lock of the given kind would be refused by each of them.
void Expect_Both_Families_See(const std::string& path, bool held_for_writing) {
  const int probe = open(path.c_str(), O_RDWR);
  ASSERT_GE(probe, 0);
  EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0) << path;
  EXPECT_EQ(flock(probe, LOCK_SH | LOCK_NB) != 0, held_for_writing) << path;
  struct flock wanted {};
  wanted.l_type = F_WRLCK;
  wanted.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(probe, F_GETLK, &wanted), 0);
  EXPECT_EQ(wanted.l_type, held_for_writing ? F_WRLCK : F_RDLCK) << path;
  // lockf's test looks for writers only.
  EXPECT_EQ(lockf(probe, F_TEST, 0) != 0, held_for_writing) << path;
  close(probe);
}

// ---- Standard error's file ----

// The output may not be the file standard error appends to, by any name:
// the log keeps what it held, and gets the report after it.
TEST(StandardErrorsFile, IsNeverTheOutput) {
  for (const std::string output : {"err.log", "/dev/stderr", "/dev/fd/2", "hard.log"}) {
    Scratch_Dir dir;
    Write_File(dir / "nums.txt", Small_Input);
    Write_File(dir / "err.log", "earlier\n");
    ASSERT_EQ(link((dir / "err.log").c_str(), (dir / "hard.log").c_str()), 0);
    Run_Options options;
    options.stderr_path = dir / "err.log";
    const auto result = Run_Squares(dir, "nums.txt\n" + output + "\n", options);
    EXPECT_EQ(result.exit_status, 1) << output;
    EXPECT_EQ(result.out, Dialogue_To_Echo(output)) << output;
    EXPECT_EQ(Read_File(dir / "err.log"), "earlier\n" + Same_File) << output;
    EXPECT_EQ(Read_File(dir / "nums.txt"), Small_Input) << output;
  }
}

// ---- Its own pipes ----

// A pipe behind the run's own standard files is never its input: it would
// read its own prompts or answers, or wait for ever on bytes that only it
// could write. Each is refused at once, with the dialogue so far whole.
TEST(OwnPipes, AreNeverTheInput) {
  struct Case {
    const char* input;
    bool stdout_pipe;
    bool stderr_pipe;
  };
  const Case cases[] = {
      {"/dev/stdin", false, false}, {"/dev/fd/0", false, false}, {"/proc/self/fd/0", false, false},
      {"/dev/stdout", true, false}, {"/dev/fd/1", true, false},  {"/dev/stderr", false, true},
      {"/dev/fd/2", false, true},
  };
  for (const Case& c : cases) {
    Scratch_Dir dir;
    Run_Options options;
    options.stdout_pipe = c.stdout_pipe;
    options.stderr_pipe = c.stderr_pipe;
    options.timeout_seconds = 10;
    const auto result = Run_Squares(dir, std::string(c.input) + "\nsq.txt\n" + Small_Input, options);
    EXPECT_EQ(result.exit_status, 1) << c.input;
    EXPECT_EQ(result.signal, 0) << c.input;
    EXPECT_EQ(result.out, Refused_At_Input) << c.input;
    EXPECT_EQ(result.err, Same_File) << c.input;
    EXPECT_FALSE(File_Exists(dir / "sq.txt")) << c.input;
  }
}

// ---- Locks held by other programs ----

enum class Family { Whole_File, Record, Open_File_Record };

// Takes a lock of `family` on the whole file through `descriptor`, as
// another program would; false when this system refuses it.
bool Hold(int descriptor, Family family, bool exclusive) {
  if (family == Family::Whole_File) return flock(descriptor, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
  struct flock whole {};
  whole.l_type = exclusive ? F_WRLCK : F_RDLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = family == Family::Record ? 4 : 0;  // a few bytes are enough to count
  return fcntl(descriptor, family == Family::Record ? F_SETLK : F_OFD_SETLK, &whole) == 0;
}

// A file another program holds, read or write, in either family, is not
// the output: it is refused and left as it was. The input is refused only
// while it is held for writing. (The file is never opened again by this
// process while it holds the lock: closing any descriptor on it would drop
// a process's record locks.)
TEST(LocksOfOtherPrograms, RefuseTheOutputAndAnInputBeingWritten) {
  for (const Family family : {Family::Whole_File, Family::Record, Family::Open_File_Record}) {
    for (const bool exclusive : {true, false}) {
      const std::string what =
          std::to_string(static_cast<int>(family)) + (exclusive ? " held for writing" : " held for reading");
      Scratch_Dir dir;
      Write_File(dir / "nums.txt", Small_Input);
      Write_File(dir / "held.txt", Small_Input);
      const int other = open((dir / "held.txt").c_str(), O_RDWR);
      ASSERT_TRUE(Hold(other, family, exclusive)) << what;

      const auto as_output = Run_Squares(dir, "nums.txt\nheld.txt\n");
      EXPECT_EQ(as_output.exit_status, 1) << what;
      EXPECT_EQ(as_output.err, Same_File) << what;
      const auto as_input = Run_Squares(dir, "held.txt\nsq.txt\n");
      close(other);
      if (exclusive) {
        EXPECT_EQ(as_input.exit_status, 1) << what;
        EXPECT_EQ(as_input.err, Same_File) << what;
        EXPECT_EQ(as_input.out, Refused_At_Input) << what;
        EXPECT_FALSE(File_Exists(dir / "sq.txt")) << what;
      } else {
        EXPECT_EQ(as_input.exit_status, 0) << what << as_input.err;
        EXPECT_EQ(Read_File(dir / "sq.txt"), Small_Table) << what;
      }
      EXPECT_EQ(Read_File(dir / "held.txt"), Small_Input) << what;
    }
  }
}

// ---- Two runs ----

// A run reading a file keeps it: a second run naming it as its output is
// refused, and the first run's table arrives whole. The reading run waits
// at its output, a named pipe, with its input open.
TEST(TwoRuns, AFileBeingReadIsNotEmptiedByAnother) {
  constexpr int Count = 3000;
  Scratch_Dir dir;
  Write_File(dir / "a.txt", Numbers(Count));
  Write_File(dir / "nums.txt", Small_Input);
  ASSERT_EQ(mkfifo((dir / "sq.fifo").c_str(), 0600), 0);
  test_support::Run_Result second;
  std::string table;
  Run_Options options;
  options.while_running = [&](pid_t child) {
    Wait_Until_Open(child, "a.txt");
    Expect_Both_Families_See(dir / "a.txt", false);
    second = Run_Squares(dir, "nums.txt\na.txt\n");
    table = Read_File(dir / "sq.fifo");
  };
  const auto first = Run_Squares(dir, "a.txt\nsq.fifo\n", options);

  EXPECT_EQ(second.exit_status, 1);
  EXPECT_EQ(second.err, Same_File);
  EXPECT_EQ(second.out, Dialogue_To_Echo("a.txt"));
  EXPECT_EQ(Read_File(dir / "a.txt"), Numbers(Count));
  EXPECT_EQ(first.exit_status, 0) << first.err;
  EXPECT_EQ(first.out, Complete_Dialogue("a.txt", "sq.fifo"));
  EXPECT_EQ(table, Table_For(Count));
}

// A file a run is writing is no other run's input: the second run is
// refused at once and the first run's table arrives whole.
TEST(TwoRuns, AFileBeingWrittenIsNotReadByAnother) {
  constexpr int Count = 20'000;
  Scratch_Dir dir;
  ASSERT_EQ(mkfifo((dir / "nums.txt").c_str(), 0600), 0);
  test_support::Run_Result second;
  Run_Options options;
  options.while_running = [&](pid_t child) {
    EXPECT_TRUE(Feed(dir, child, Count, [&] {
      Expect_Both_Families_See(dir / "sq.txt", true);
      second = Run_Squares(dir, "sq.txt\nb.txt\n");
    }));
  };
  const auto first = Run_Squares(dir, "nums.txt\nsq.txt\n", options);

  EXPECT_EQ(second.exit_status, 1);
  EXPECT_EQ(second.err, Same_File);
  EXPECT_EQ(second.out, Refused_At_Input);
  EXPECT_FALSE(File_Exists(dir / "b.txt"));
  EXPECT_EQ(first.exit_status, 0) << first.err;
  EXPECT_EQ(Read_File(dir / "sq.txt"), Table_For(Count));
}

// Two runs crossed (a.txt into b.txt, b.txt into a.txt): the second starts
// and ends while the first, its input open, is about to create its output.
// The second is refused, the first completes, and a.txt is whole.
TEST(TwoRuns, CrossedRunsDestroyNothing) {
  SKIP_WITHOUT_TRACER();
  Scratch_Dir dir;
  Scratch_Dir temp;
  Write_File(dir / "a.txt", Small_Input);
  Write_File(dir / "b.txt", "6\n");
  test_support::Run_Result second;
  bool crossed = false;
  Run_Options options;
  options.directory = dir.path();
  options.stdin_bytes = "a.txt\nb.txt\n";
  options.environment = {{"TMPDIR", temp.path()}};
  options.timeout_seconds = 10;
  const auto first =
      test_support::Run_Traced(test_support::Squares_Binary(), {}, options, [&](const test_support::System_Call& call) {
        if (!crossed && call.number == SYS_openat && call.String_Argument(1) == "b.txt") {
          crossed = true;
          second = Run_Squares(dir, "b.txt\na.txt\n");
        }
        return 0;
      });
  ASSERT_TRUE(crossed);
  EXPECT_EQ(second.exit_status, 1);
  EXPECT_EQ(second.err, Same_File);
  EXPECT_EQ(first.result.exit_status, 0) << first.result.err;
  EXPECT_EQ(Read_File(dir / "a.txt"), Small_Input);
  EXPECT_EQ(Read_File(dir / "b.txt"), Small_Table);
}

// What a file is: a device and an inode number together. The first files
// of two fresh tmpfs mounts have the same inode number on two devices;
// they are two files, so one may be read while the other is written.
TEST(Identity, TheSameInodeNumberOnAnotherFileSystemIsAnotherFile) {
  Scratch_Dir dir;
  const std::filesystem::path first = dir / "first";
  const std::filesystem::path second = dir / "second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  if (mount("tmpfs", first.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no tmpfs can be mounted here";
  if (mount("tmpfs", second.c_str(), "tmpfs", 0, "size=64k") != 0) {
    umount2(first.c_str(), MNT_DETACH);
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  Write_File(first / "nums.txt", Small_Input);
  Write_File(second / "sq.txt", "old\n");
  struct stat input_status {};
  struct stat output_status {};
  const bool same_number = stat((first / "nums.txt").c_str(), &input_status) == 0 &&
                           stat((second / "sq.txt").c_str(), &output_status) == 0 &&
                           input_status.st_ino == output_status.st_ino;
  const auto result = same_number ? Run_Squares(dir, "first/nums.txt\nsecond/sq.txt\n") : test_support::Run_Result{};
  const std::string input = Read_File(first / "nums.txt");
  const std::string table = Read_File(second / "sq.txt");
  umount2(first.c_str(), MNT_DETACH);
  umount2(second.c_str(), MNT_DETACH);
  if (!same_number) GTEST_SKIP() << "the two first files were given different inode numbers";
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(input, Small_Input);
  EXPECT_EQ(table, Small_Table);
}

// ---- The temporary file ----

// In a temporary directory whose names can never be removed (append-only),
// the temporary output still leaves nothing: it never had a name.
TEST(TemporaryFile, LeavesNothingInAnAppendOnlyDirectory) {
  Scratch_Dir dir;
  Scratch_Dir temp;
  Write_File(dir / "nums.txt", Small_Input);
  const int folder = open(temp.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  int flags = 0;
  const bool append_only = ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0 &&
                           (flags |= FS_APPEND_FL, ioctl(folder, FS_IOC_SETFLAGS, &flags) == 0);
  if (!append_only) {
    close(folder);
    GTEST_SKIP() << "this file system or user cannot make a directory append-only";
  }
  Run_Options options;
  options.environment = {{"TMPDIR", temp.path()}};
  const auto result = Run_Squares(dir, "nums.txt\n\n", options);
  const bool empty = std::filesystem::is_empty(temp.path());
  flags &= ~FS_APPEND_FL;
  ioctl(folder, FS_IOC_SETFLAGS, &flags);
  close(folder);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, Complete_Dialogue("nums.txt", ""));
  EXPECT_TRUE(empty);
}

// Where the file system cannot make a file without a name, the named way
// is taken, and its name is gone at once all the same. Its lock guards
// nothing of anyone's (the name is the host's new one), so a lock that is
// refused or fails does not refuse it.
TEST(TemporaryFile, FallsBackToANamedFileWithoutUnnamedFiles) {
  SKIP_WITHOUT_TRACER();
  struct Case {
    const char* what;
    int lock_error;  // of the temporary file's lock (the second flock); 0: none
  };
  for (const Case& c : {Case{"locked", 0}, Case{"lock held elsewhere", EWOULDBLOCK}, Case{"lock failing", EIO}}) {
    Scratch_Dir dir;
    Scratch_Dir temp;
    Write_File(dir / "nums.txt", Small_Input);
    Run_Options options;
    options.directory = dir.path();
    options.stdin_bytes = "nums.txt\n\n";
    options.environment = {{"TMPDIR", temp.path()}};
    options.timeout_seconds = 10;
    int refused = 0;
    int locks = 0;
    const auto traced = test_support::Run_Traced(
        test_support::Squares_Binary(), {}, options, [&](const test_support::System_Call& call) {
          const bool unnamed = call.number == SYS_openat && (call.arguments[2] & O_TMPFILE) == O_TMPFILE;
          refused += unnamed ? 1 : 0;
          if (call.number == SYS_flock && ++locks == 2) return c.lock_error;
          return unnamed ? EOPNOTSUPP : 0;
        });
    EXPECT_EQ(refused, 1) << c.what;
    EXPECT_EQ(locks, 2) << c.what;
    EXPECT_EQ(traced.result.exit_status, 0) << c.what << ": " << traced.result.err;
    EXPECT_EQ(traced.result.out, Complete_Dialogue("nums.txt", "")) << c.what;
    EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << c.what;
  }
}

// Files of another program in the temporary folder under the names the
// temporary output could have (the prefix and six places, hexadecimal as
// the unnamed file's stand-in name is) are never taken by the clean-up,
// whether the file is made without a name or under one of its own.
TEST(TemporaryFile, NeverRemovesAnotherProgramsFileUnderItsNames) {
  SKIP_WITHOUT_TRACER();
  for (const bool unnamed_files : {true, false}) {
    Scratch_Dir dir;
    Scratch_Dir temp;
    Write_File(dir / "nums.txt", Small_Input);
    std::set<std::string> theirs;
    for (int k = 0; k < 32; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "vesk-%06x", k);
      Write_File(temp / name, "theirs\n");
      theirs.insert(name);
    }
    const auto traced = test_support::Run_Traced(
        test_support::Squares_Binary(), {}, Options_In(dir, temp, "nums.txt\n\n"),
        [&](const test_support::System_Call& call) {
          const bool unnamed = call.number == SYS_openat && (call.arguments[2] & O_TMPFILE) == O_TMPFILE;
          return !unnamed_files && unnamed ? EOPNOTSUPP : 0;
        });
    const char* const way = unnamed_files ? "unnamed files" : "no unnamed files";
    EXPECT_EQ(traced.result.exit_status, 0) << way << ": " << traced.result.err;
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
      left.insert(entry.path().filename());
      EXPECT_EQ(Read_File(entry.path()), "theirs\n") << way << ": " << entry.path();
    }
    EXPECT_EQ(left, theirs) << way;
  }
}

}  // namespace
