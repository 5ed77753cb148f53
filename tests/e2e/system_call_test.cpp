// End-to-end under failing system calls, made to fail by a tracer at the
// kernel's door: the status queries on names failing, a name swapped for
// another file between the checks and the open, and a sweep that fails
// each call the program makes in turn. Every run must end within seconds
// with the complete result or with one documented report, never by a
// signal or a hang; the input never changes, and nothing is left in
// $TMPDIR.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "architecture_calls.hpp"
#include "build_paths.hpp"
#include "e2e_helpers.hpp"
#include "manual_page_reports.hpp"
#include "traced_run.hpp"

namespace {

using namespace e2e;
using test_support::Read_File;
using test_support::Run_Options;
using test_support::Scratch_Dir;
using test_support::System_Call;
using test_support::Write_File;

const test_support::Older_Calls Older = test_support::Older_System_Calls();

bool Is_Status_Query_By_Name(const System_Call& call) {
  if (call.number == Older.stat || call.number == Older.lstat) return true;
  if (call.number == Older.fstatat || call.number == SYS_statx) return !call.String_Argument(1).empty();
  return false;
}

// An output name that is another name of a file the run must not write
// (the input, or standard input's file) is refused even when every status
// query on a name fails: the identity is taken from the open descriptor.
TEST(FailedStatusQueries, CannotLetTheOutputOverAFileInUse) {
  SKIP_WITHOUT_TRACER();
  struct Case {
    const char* what;
    std::string linked_to;
  };
  for (const Case& c : {Case{"the input", "nums.txt"}, Case{"standard input's file", "answers.txt"}}) {
    Scratch_Dir dir;
    Scratch_Dir temp;
    Write_File(dir / "nums.txt", Small_Input);
    Write_File(dir / "answers.txt", "nums.txt\nhard\n");
    ASSERT_EQ(link((dir / c.linked_to).c_str(), (dir / "hard").c_str()), 0);
    Run_Options options = Options_In(dir, temp, "");
    options.stdin_path = dir / "answers.txt";
    const auto traced =
        test_support::Run_Traced(test_support::Squares_Binary(), {}, options,
                                 [](const System_Call& call) { return Is_Status_Query_By_Name(call) ? EIO : 0; });
    EXPECT_EQ(traced.result.err, Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867")) << c.what;
    EXPECT_EQ(traced.result.exit_status, 1) << c.what;
    EXPECT_EQ(Read_File(dir / "nums.txt"), Small_Input) << c.what;
    EXPECT_EQ(Read_File(dir / "answers.txt"), "nums.txt\nhard\n") << c.what;
  }
}

// The table reaches a file in whole blocks of 128 KiB, one write each,
// and a terminal row by row, as a person watching it expects; the bytes
// are the table either way.
TEST(OutputWrites, BlocksOf128KiBToAFileAndLinesToATerminal) {
  SKIP_WITHOUT_TRACER();
  constexpr std::size_t Block = 128 * 1024;
  const auto output_writes = [](const Scratch_Dir& dir, const std::string& output, const std::string& input) {
    Scratch_Dir temp;
    Write_File(dir / "nums.txt", input);
    std::vector<unsigned long long> sizes;
    const auto traced = test_support::Run_Traced(test_support::Squares_Binary(), {},
                                                 Options_In(dir, temp, "nums.txt\n" + output + "\n"),
                                                 [&sizes](const System_Call& call) {
                                                   // Descriptors 0 to 2 are the dialogue's and the report's.
                                                   if (call.number == SYS_write && call.arguments[0] > 2)
                                                     sizes.push_back(call.arguments[2]);
                                                   return 0;
                                                 });
    EXPECT_EQ(traced.result.exit_status, 0) << traced.result.err;
    return sizes;
  };

  constexpr int Count = 20'000;  // a table of about 380 KB
  Scratch_Dir dir;
  const auto to_file = output_writes(dir, "sq.txt", Numbers(Count));
  const std::string table = Table_For(Count);
  EXPECT_EQ(Read_File(dir / "sq.txt"), table);
  ASSERT_EQ(to_file.size(), (table.size() + Block - 1) / Block);
  for (std::size_t k = 0; k + 1 < to_file.size(); ++k) EXPECT_EQ(to_file[k], Block) << k;
  EXPECT_EQ(to_file.back(), table.size() % Block);

  int terminal = -1;
  int other_end = -1;
  if (openpty(&terminal, &other_end, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminal here";
  const std::string terminal_name = ttyname(other_end);
  close(other_end);
  Scratch_Dir terminal_dir;
  const auto to_terminal = output_writes(terminal_dir, terminal_name, Small_Input);
  close(terminal);
  const std::vector<unsigned long long> line_by_line = {Heading.size(), 19, 19, 19};
  EXPECT_EQ(to_terminal, line_by_line);
}

// The input is read from a regular file in whole blocks of 128 KiB, and
// from a pipe as its bytes arrive: the table either way.
TEST(InputReads, BlocksOf128KiBFromAFileAndAsTheyArriveFromAPipe) {
  SKIP_WITHOUT_TRACER();
  constexpr std::size_t Block = 128 * 1024;
  constexpr int Count = 60'000;  // an input of about 340 KB
  const std::string input = Numbers(Count);
  Scratch_Dir dir;
  Scratch_Dir temp;
  Write_File(dir / "nums.txt", input);
  // Counted from the program's first call of its own (the unblocking of
  // the fault signals at start-up), after the loader's reads: then every
  // read above descriptor 2 is the input's.
  bool armed = false;
  std::vector<unsigned long long> sizes;
  const auto traced = test_support::Run_Traced(
      test_support::Squares_Binary(), {}, Options_In(dir, temp, "nums.txt\nsq.txt\n"), [&](const System_Call& call) {
        armed = armed || (call.number == SYS_rt_sigprocmask && call.arguments[0] == SIG_UNBLOCK);
        if (armed && call.number == SYS_read && call.arguments[0] > 2) sizes.push_back(call.arguments[2]);
        return 0;
      });
  EXPECT_EQ(traced.result.exit_status, 0) << traced.result.err;
  EXPECT_EQ(Read_File(dir / "sq.txt"), Table_For(Count));
  ASSERT_EQ(sizes.size(), (input.size() + Block - 1) / Block + 1) << "every block, then the read that finds the end";
  for (const unsigned long long size : sizes) EXPECT_EQ(size, Block);

  Scratch_Dir piped_dir;
  ASSERT_EQ(mkfifo((piped_dir / "fifo").c_str(), 0600), 0);
  test_support::Run_Options options = Options_In(piped_dir, temp, "fifo\nsq.txt\n");
  options.while_running = [&](pid_t) {
    const int fifo = open((piped_dir / "fifo").c_str(), O_WRONLY);
    if (fifo < 0) return;
    EXPECT_EQ(write(fifo, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fifo);
  };
  const auto piped = Run_Squares(piped_dir, "fifo\nsq.txt\n", options);
  EXPECT_EQ(piped.exit_status, 0) << piped.err;
  EXPECT_EQ(Read_File(piped_dir / "sq.txt"), Table_For(Count));
}

// Where the file system keeps no locks (the lock call fails with ENOLCK,
// EOPNOTSUPP or EINVAL, in either family or both) the output is written
// unlocked; any other refusal of the output's lock refuses the output, and
// a file that was there is left as it was. A new output is left nowhere
// where the file system can make a file without a name (it never got the
// name); where it cannot, the file made under the name stays, empty, as
// no name is ever removed. The input's locks (the
// first of each family) are left alone.
TEST(OutputLocks, NoneKeptMeansUnlockedAndARefusalLeavesNoFileMade) {
  SKIP_WITHOUT_TRACER();
  struct Case {
    const char* what;
    bool fail_flock;
    bool fail_record_lock;
    int error;
    std::string report;  // empty: the run completes
  };
  const std::string in_use = Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867");
  const std::string unusable = Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:937");
  const Case cases[] = {
      {"flock keeps no locks", true, false, ENOLCK, ""},
      {"flock not supported", true, false, EOPNOTSUPP, ""},
      {"record locks not kept", false, true, ENOLCK, ""},
      {"record locks refused as invalid", false, true, EINVAL, ""},
      {"no lock of either family", true, true, EOPNOTSUPP, ""},
      {"flock held elsewhere", true, false, EWOULDBLOCK, in_use},
      {"record lock held elsewhere", false, true, EAGAIN, in_use},
      {"flock failing", true, false, EIO, unusable},
      {"record lock failing", false, true, ENOMEM, unusable},
  };
  enum class Output { Existed, New, New_Without_Unnamed_Files };
  for (const Case& c : cases) {
    for (const Output output : {Output::Existed, Output::New, Output::New_Without_Unnamed_Files}) {
      Scratch_Dir dir;
      Scratch_Dir temp;
      Write_File(dir / "nums.txt", Small_Input);
      if (output == Output::Existed) Write_File(dir / "out.txt", "kept\n");
      int flocks = 0;
      int record_locks = 0;
      const auto traced = test_support::Run_Traced(
          test_support::Squares_Binary(), {}, Options_In(dir, temp, "nums.txt\nout.txt\n"),
          [&](const System_Call& call) {
            const bool unnamed = call.number == SYS_openat && (call.arguments[2] & O_TMPFILE) == O_TMPFILE;
            if (unnamed && output == Output::New_Without_Unnamed_Files) return EOPNOTSUPP;
            if (call.number == SYS_flock && ++flocks >= 2 && c.fail_flock) return c.error;
            const bool record_lock = call.number == Older.fcntl && call.arguments[1] == F_OFD_SETLK;
            if (record_lock && ++record_locks >= 2 && c.fail_record_lock) return c.error;
            return 0;
          });
      const std::string where = std::string(c.what) + (output == Output::Existed ? ", output existed"
                                                       : output == Output::New   ? ", new output"
                                                                                 : ", new output, no unnamed files");
      EXPECT_EQ(traced.result.err, c.report) << where;
      EXPECT_EQ(Read_File(dir / "nums.txt"), Small_Input) << where;
      if (c.report.empty()) {
        EXPECT_EQ(traced.result.exit_status, 0) << where;
        EXPECT_EQ(Read_File(dir / "out.txt"), Small_Table) << where;
      } else if (output == Output::Existed) {
        EXPECT_EQ(Read_File(dir / "out.txt"), "kept\n") << where;
      } else if (output == Output::New) {
        EXPECT_FALSE(test_support::File_Exists(dir / "out.txt")) << where;
      } else {
        // Made under its name, the file is left, empty: no name is changed.
        EXPECT_TRUE(test_support::File_Exists(dir / "out.txt")) << where;
        EXPECT_EQ(Read_File(dir / "out.txt"), "") << where;
      }
    }
  }
}

// The temporary file without a name is never locked (nobody else can open
// it), so a file system that keeps no locks changes nothing for it: the
// only lock calls of the run are the input's.
TEST(OutputLocks, TheUnnamedTemporaryFileIsNeverLocked) {
  SKIP_WITHOUT_TRACER();
  Scratch_Dir dir;
  Scratch_Dir temp;
  Write_File(dir / "nums.txt", Small_Input);
  int lock_calls = 0;
  const auto traced = test_support::Run_Traced(
      test_support::Squares_Binary(), {}, Options_In(dir, temp, "nums.txt\n\n"), [&](const System_Call& call) {
        if (call.number == SYS_flock || (call.number == Older.fcntl && call.arguments[1] == F_OFD_SETLK)) ++lock_calls;
        return 0;
      });
  EXPECT_EQ(traced.result.exit_status, 0) << traced.result.err;
  EXPECT_EQ(lock_calls, 2);
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

// Another process points the output name at the input just before the
// program opens it: what is opened is checked, not what the name named a
// moment before, so the input is refused and left whole.
TEST(NameSwappedBeforeTheOpen, LeavesTheInputWhole) {
  SKIP_WITHOUT_TRACER();
  Scratch_Dir dir;
  Scratch_Dir temp;
  Write_File(dir / "nums.txt", Small_Input);
  bool swapped = false;
  const auto traced = test_support::Run_Traced(
      test_support::Squares_Binary(), {}, Options_In(dir, temp, "nums.txt\nout.txt\n"), [&](const System_Call& call) {
        if (!swapped && (call.number == SYS_openat || call.number == Older.open) &&
            call.String_Argument(call.number == SYS_openat ? 1 : 0) == "out.txt") {
          swapped = true;
          EXPECT_EQ(link((dir / "nums.txt").c_str(), (dir / "t").c_str()), 0);
          EXPECT_EQ(rename((dir / "t").c_str(), (dir / "out.txt").c_str()), 0);
        }
        return 0;
      });
  EXPECT_TRUE(swapped);
  EXPECT_EQ(traced.result.err, Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867"));
  EXPECT_EQ(traced.result.exit_status, 1);
  EXPECT_EQ(Read_File(dir / "nums.txt"), Small_Input);
}

// ---- The sweep ----

struct Call_Family {
  const char* name;
  std::set<long> calls;
  std::vector<int> errors;  // the errnos the host may really give these calls
  bool made_by_every_run;   // so the sweep must reach some
};

void PrintTo(const Call_Family& family, std::ostream* os) { *os << family.name; }

std::vector<Call_Family> Families() {
  return {
      {"read", {SYS_read, SYS_readv, SYS_pread64}, {EIO, EINTR, EAGAIN}, true},
      {"write", {SYS_write, SYS_writev, SYS_pwrite64}, {EIO, ENOSPC, EINTR, EAGAIN}, true},
      {"open", {SYS_openat, Older.open}, {EACCES, ENOMEM, EIO, EINTR}, true},
      {"close", {SYS_close}, {EIO, EINTR, EBADF}, true},
      {"status", {Older.fstatat, Older.fstat, Older.stat, Older.lstat, SYS_statx}, {EIO, ENOMEM, EACCES}, true},
      {"lseek", {Older.lseek}, {EIO}, false},
      {"fcntl", {Older.fcntl}, {EBADF, EINTR, EAGAIN, ENOLCK}, true},
      {"flock", {SYS_flock}, {EAGAIN, EINTR, ENOLCK}, true},
      {"ftruncate", {Older.ftruncate}, {EIO, EINTR}, true},
      {"unlink", {Older.unlink, SYS_unlinkat}, {EIO, EACCES}, true},
      {"link", {SYS_linkat}, {EIO, ENOSPC, EPERM, EEXIST}, true},
      {"names", {Older.readlink, SYS_readlinkat, SYS_getcwd}, {EACCES, EIO, ENOMEM}, true},
      {"ioctl", {SYS_ioctl}, {EIO}, false},
      {"mmap", {Older.mmap}, {ENOMEM}, false},
  };
}

// Fails the k-th call of the family (and, for ever, every one after it),
// counting from the program's first call of its own: the unblocking of the
// fault signals at start-up. What the dynamic loader and the sanitizers'
// runtime do before it is not the program's to handle. Writes to standard
// error are left alone: they carry the report, and if they fail there is
// nothing left to tell.
// With `no_unnamed_files`, the file system is one that cannot make a file
// without a name (O_TMPFILE refused, not counted), so that the named ways
// of making the temporary file and the output are swept too.
struct Sweep_Point {
  const Call_Family& family;
  int error;
  int k;
  bool for_ever;
  bool no_unnamed_files;
  bool armed = false;
  int seen = 0;

  int operator()(const System_Call& call) {
    if (!armed) {
      armed = call.number == SYS_rt_sigprocmask && call.arguments[0] == SIG_UNBLOCK;
      return 0;
    }
    if (no_unnamed_files && call.number == SYS_openat && (call.arguments[2] & O_TMPFILE) == O_TMPFILE) {
      return EOPNOTSUPP;
    }
    if (family.calls.count(call.number) == 0) return 0;
    const bool write = call.number == SYS_write || call.number == SYS_writev || call.number == SYS_pwrite64;
    if (write && call.arguments[0] == 2) return 0;
    ++seen;
    return seen == k || (for_ever && seen > k) ? error : 0;
  }
};

std::set<std::string> Documented_Reports() {
  std::set<std::string> reports;
  for (const std::string& line : test_support::Reports_In_Manual_Page(test_support::Manual_Page_Path())) {
    reports.insert("\nraised " + line + "\n");
  }
  return reports;
}

class Sweep : public ::testing::TestWithParam<Call_Family> {};

TEST_P(Sweep, EveryCallFailingInTurnEndsCleanly) {
  SKIP_WITHOUT_TRACER();
  const Call_Family& family = GetParam();
#ifdef SQUARES_SANITIZED
  if (family.name == std::string("mmap")) {
    GTEST_SKIP() << "the sanitizers' allocator maps its own memory and stops the process when it cannot";
  }
#endif
  const std::set<std::string> documented = Documented_Reports();
  int injected_runs = 0;
  struct Output {
    std::string name;
    bool no_unnamed_files;
  };
  for (const auto& [output, no_unnamed_files] :
       {Output{"sq.txt", false}, Output{"sq.txt", true}, Output{"", false}, Output{"", true}}) {
    const std::string full_dialogue = Complete_Dialogue("nums.txt", output);
    for (const int error : family.errors) {
      for (const bool for_ever : {false, true}) {
        for (int k = 1;; ++k) {
          ASSERT_LT(k, 500) << "the run never stops making these calls";
          Scratch_Dir dir;
          Scratch_Dir temp;
          Write_File(dir / "nums.txt", Small_Input);
          Sweep_Point point{family, error, k, for_ever, no_unnamed_files};
          const auto traced = test_support::Run_Traced(test_support::Squares_Binary(), {},
                                                       Options_In(dir, temp, "nums.txt\n" + output + "\n"),
                                                       [&point](const System_Call& call) { return point(call); });
          const auto& result = traced.result;
          const std::string where = std::string(family.name) + " " + strerror(error) + (for_ever ? " for ever" : "") +
                                    " from call " + std::to_string(k) + " output '" + output + "'" +
                                    (no_unnamed_files ? " (named)" : "");
          EXPECT_FALSE(traced.timed_out) << where;
          EXPECT_EQ(result.signal, 0) << where;
          EXPECT_EQ(Read_File(dir / "nums.txt"), Small_Input) << where;
          // A temporary file made with a name that can never be removed is
          // the one thing the program cannot take away.
          if (!(family.name == std::string("unlink") && for_ever && no_unnamed_files)) {
            EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << where;
          }
          const std::string written = test_support::File_Exists(dir / "sq.txt") ? Read_File(dir / "sq.txt") : "";
          if (result.exit_status == 0) {
            EXPECT_EQ(result.err, "") << where;
            EXPECT_EQ(result.out, full_dialogue) << where;
            if (!output.empty()) {
              EXPECT_EQ(written, Small_Table) << where;
            }
          } else {
            EXPECT_EQ(result.exit_status, 1) << where;
            EXPECT_EQ(documented.count(result.err), 1u) << where << ": " << result.err;
            std::string out = result.out;
            if (!out.empty() && full_dialogue.compare(0, out.size(), out) != 0 && out.back() == '\n') out.pop_back();
            EXPECT_EQ(full_dialogue.compare(0, out.size(), out), 0) << where << ": " << result.out;
            EXPECT_TRUE(written.empty() || Is_Kept_Prefix(written, Small_Table)) << where << ": " << written;
            // An output refused by Create is not left behind, made and
            // empty, where it was made without a name; made under its
            // name, it is left, empty, as no name is ever removed.
            const bool refused_at_create = result.out.find(" OUTPUT file successfully created") == std::string::npos &&
                                           (result.err.find("USE_ERROR") != std::string::npos ||
                                            result.err.find("NAME_ERROR") != std::string::npos ||
                                            result.err.find("STORAGE_ERROR") != std::string::npos);
            if (!output.empty() && refused_at_create && !no_unnamed_files) {
              EXPECT_FALSE(test_support::File_Exists(dir / "sq.txt")) << where << ": " << result.err;
            }
          }
          if (point.seen < k) break;  // the k-th call never came: nothing was failed
          ++injected_runs;
          if (HasFailure()) return;
        }
      }
    }
  }
  if (family.made_by_every_run) {
    EXPECT_GT(injected_runs, 0) << "no call of this family was ever failed";
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, Sweep, ::testing::ValuesIn(Families()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
