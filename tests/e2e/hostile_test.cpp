// End-to-end under hostile conditions: signals sent from outside, limits on
// file size and on memory, a full disk under the temporary file, the output
// named after the file standard input or standard output is using, and odd
// memory budgets. Each run must end as the row says, with the bytes of every
// file exact: nothing lost before the end, nothing written twice, nothing
// left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "fed_run.hpp"

namespace {

using namespace e2e;
using test_support::File_Exists;
using test_support::Read_File;
using test_support::Resource_Limit;
using test_support::Run_Options;
using test_support::Scratch_Dir;
using test_support::Write_File;

constexpr int Table_Numbers = 30'000;         // about 570 KB of table: several 128 KiB blocks
constexpr int Fed_Numbers = 200'000;          // more than a signalled run ever reads
constexpr int Pipe_Filling_Numbers = 10'000;  // a table of 190 KB: more than a pipe or a block holds

// Where the table should go, and what it must hold afterwards.
enum class Table { Complete, Prefix, None };

struct Arrangement {
  const Scratch_Dir& dir;
  const Scratch_Dir& temp;  // TMPDIR
  Run_Options& options;
  bool temp_is_mounted = false;
};

struct Hostile_Case {
  const char* name;
  std::string typed;  // what is typed at the two prompts
  std::string input;  // nums.txt; empty: nums.txt is a named pipe fed during the run
  std::function<void(Arrangement&)> arrange;
  int exit_status;  // -1: ended by `signal`
  int signal;
  std::vector<std::string> reports;  // standard error is one of these
  Table table;                       // sq.txt (or standard output for /dev/stdout)
  std::function<void(const Arrangement&, const test_support::Run_Result&)> check_more = {};
};

void PrintTo(const Hostile_Case& c, std::ostream* os) { *os << c.name; }

// Makes nums.txt a named pipe that the run is fed through, and calls
// `midway` with the run once the table is well under way. The program
// cannot finish first: it is fed more than a signalled run ever reads.
void Feed_Through_Pipe(Arrangement& s, std::function<void(pid_t)> midway) {
  mkfifo((s.dir / "nums.txt").c_str(), 0600);
  s.options.while_running = [&dir = s.dir, midway](pid_t child) {
    EXPECT_TRUE(Feed(dir, child, Fed_Numbers, [&] { midway(child); }));
  };
}

// Sends `count` signals 50 microseconds apart.
std::function<void(pid_t)> Send_Signals(int signal, int count) {
  return [signal, count](pid_t child) {
    for (int k = 0; k < count; ++k) {
      kill(child, signal);
      usleep(50);
    }
  };
}

// Stops and continues the run `count` times, as job control would (Ctrl-Z,
// then fg), by the terminal's stop signal and the one that cannot be caught
// in turn. The feeding then goes on to its end.
std::function<void(pid_t)> Stop_And_Continue(int count) {
  return [count](pid_t child) {
    for (int k = 0; k < count; ++k) {
      kill(child, k % 2 == 0 ? SIGTSTP : SIGSTOP);
      usleep(200);
      kill(child, SIGCONT);
      usleep(200);
    }
  };
}

void Limit(Arrangement& s, int resource, rlim_t value) { s.options.limits.push_back(Resource_Limit{resource, value}); }

// A tmpfs too small for the table, as TMPDIR; false when this process may
// not mount one (not root, or in a container without the right).
bool Mount_Small_Tmpfs(const std::string& path) { return mount("tmpfs", path.c_str(), "tmpfs", 0, "size=16k") == 0; }

std::vector<Hostile_Case> Cases() {
  const std::string same_file = Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867");
  // A run fed through a named pipe and ended by one signal sent from
  // outside: it takes the signal's default action, writes no report, and
  // leaves at most the start of the table.
  const auto killed_by = [](const char* name, const char* typed, int signal, Table table) {
    return Hostile_Case{.name = name,
                        .typed = typed,
                        .input = "",
                        .arrange = [signal](Arrangement& s) { Feed_Through_Pipe(s, Send_Signals(signal, 1)); },
                        .exit_status = -1,
                        .signal = signal,
                        .reports = {""},
                        .table = table};
  };
  return {
      killed_by("SegvSentFromOutside", "nums.txt\nsq.txt\n", SIGSEGV, Table::Prefix),
      killed_by("BusSentFromOutside", "nums.txt\nsq.txt\n", SIGBUS, Table::Prefix),
      killed_by("FpeSentFromOutside", "nums.txt\nsq.txt\n", SIGFPE, Table::Prefix),
      // Whatever ends the process, a temporary output leaves nothing in
      // TMPDIR: its name is gone from the moment it is made.
      killed_by("InterruptTemporaryOutput", "nums.txt\n\n", SIGINT, Table::None),
      killed_by("TerminateTemporaryOutput", "nums.txt\n\n", SIGTERM, Table::None),
      killed_by("HangUpTemporaryOutput", "nums.txt\n\n", SIGHUP, Table::None),
      killed_by("QuitTemporaryOutput", "nums.txt\n\n", SIGQUIT, Table::None),
      killed_by("KillTemporaryOutput", "nums.txt\n\n", SIGKILL, Table::None),
      {.name = "BurstOfSegvSentFromOutside",
       .typed = "nums.txt\nsq.txt\n",
       .input = "",
       .arrange =
           [](Arrangement& s) {
             Feed_Through_Pipe(s, Send_Signals(SIGSEGV, 100));
             s.options.timeout_seconds = 5;
           },
       .exit_status = -1,
       .signal = SIGSEGV,
       .reports = {""},
       .table = Table::Prefix},
      // A call a stop interrupts resumes when the run is continued: no
      // signal the program leaves to its default action ever makes one of
      // its calls fail (the only ones it handles are its own faults, and
      // that handler never returns).
      {.name = "StoppedAndContinuedWhileReadingAndWriting",
       .typed = "nums.txt\nsq.txt\n",
       .input = "",
       .arrange = [](Arrangement& s) { Feed_Through_Pipe(s, Stop_And_Continue(200)); },
       .exit_status = 0,
       .signal = 0,
       .reports = {""},
       .table = Table::Complete},
      {.name = "FileSizeLimitNamedOutput",
       .typed = "nums.txt\nsq.txt\n",
       .input = Numbers(Table_Numbers),
       .arrange = [](Arrangement& s) { Limit(s, RLIMIT_FSIZE, 1000); },
       .exit_status = 1,
       .signal = 0,
       .reports = Write_Failure_Reports(),
       .table = Table::Prefix,
       .check_more = [](const Arrangement& s,
                        const test_support::Run_Result&) { EXPECT_EQ(Read_File(s.dir / "sq.txt").size(), 1000u); }},
      {.name = "FileSizeLimitTemporaryOutput",
       .typed = "nums.txt\n\n",
       .input = Numbers(Table_Numbers),
       .arrange = [](Arrangement& s) { Limit(s, RLIMIT_FSIZE, 1000); },
       .exit_status = 1,
       .signal = 0,
       .reports = Write_Failure_Reports(),
       .table = Table::None},
      {.name = "FullFileSystemUnderTemporaryOutput",
       .typed = "nums.txt\n\n",
       .input = Numbers(Table_Numbers),
       .arrange =
           [](Arrangement& s) {
             s.temp_is_mounted = Mount_Small_Tmpfs(s.temp.path());
             if (!s.temp_is_mounted) GTEST_SKIP() << "no tmpfs can be mounted here";
           },
       .exit_status = 1,
       .signal = 0,
       .reports = Write_Failure_Reports(),
       .table = Table::None},
      {.name = "OutputIsStandardInputsFile",
       .typed = "nums.txt\nanswers.txt\n",
       .input = Small_Input,
       .arrange =
           [](Arrangement& s) {
             Write_File(s.dir / "answers.txt", "nums.txt\nanswers.txt\n");
             s.options.stdin_path = s.dir / "answers.txt";
           },
       .exit_status = 1,
       .signal = 0,
       .reports = {same_file},
       .table = Table::None,
       .check_more =
           [](const Arrangement& s, const test_support::Run_Result& result) {
             EXPECT_EQ(Read_File(s.dir / "answers.txt"), "nums.txt\nanswers.txt\n");
             EXPECT_EQ(result.out, Dialogue_To_Echo("answers.txt"));
           }},
      {.name = "OutputIsDevStdinOnARegularFile",
       .typed = "nums.txt\n/dev/stdin\n",
       .input = Small_Input,
       .arrange =
           [](Arrangement& s) {
             Write_File(s.dir / "answers.txt", "nums.txt\n/dev/stdin\n");
             s.options.stdin_path = s.dir / "answers.txt";
           },
       .exit_status = 1,
       .signal = 0,
       .reports = {same_file},
       .table = Table::None,
       .check_more =
           [](const Arrangement& s, const test_support::Run_Result&) {
             EXPECT_EQ(Read_File(s.dir / "answers.txt"), "nums.txt\n/dev/stdin\n");
           }},
      // Nobody would ever read what went into standard input's own pipe:
      // once the pipe was full the run would wait for ever.
      {.name = "OutputIsStandardInputsPipe",
       .typed = "nums.txt\n/dev/stdin\n",
       .input = Numbers(Pipe_Filling_Numbers),
       .arrange = [](Arrangement& s) { s.options.timeout_seconds = 10; },
       .exit_status = 1,
       .signal = 0,
       .reports = {same_file},
       .table = Table::None,
       .check_more =
           [](const Arrangement&, const test_support::Run_Result& result) {
             EXPECT_EQ(result.out, Dialogue_To_Echo("/dev/stdin"));
           }},
      {.name = "OutputIsStandardInputsPipeByDescriptor",
       .typed = "nums.txt\n/dev/fd/0\n",
       .input = Numbers(Pipe_Filling_Numbers),
       .arrange = [](Arrangement& s) { s.options.timeout_seconds = 10; },
       .exit_status = 1,
       .signal = 0,
       .reports = {same_file},
       .table = Table::None,
       .check_more =
           [](const Arrangement&, const test_support::Run_Result& result) {
             EXPECT_EQ(result.out, Dialogue_To_Echo("/dev/fd/0"));
           }},
      {.name = "OutputIsStandardOutputsFile",
       .typed = "nums.txt\nlog.txt\n",
       .input = Small_Input,
       .arrange = [](Arrangement& s) { s.options.stdout_path = s.dir / "log.txt"; },
       .exit_status = 1,
       .signal = 0,
       .reports = {same_file},
       .table = Table::None,
       .check_more =
           [](const Arrangement& s, const test_support::Run_Result&) {
             EXPECT_EQ(Read_File(s.dir / "log.txt"), Dialogue_To_Echo("log.txt"));
           }},
      {.name = "DevStdoutOnAPipeStillGetsTheTable",
       .typed = "nums.txt\n/dev/stdout\n",
       .input = Small_Input,
       .arrange = [](Arrangement& s) { s.options.stdout_pipe = true; },
       .exit_status = 0,
       .signal = 0,
       .reports = {""},
       .table = Table::None,
       .check_more =
           [](const Arrangement&, const test_support::Run_Result& result) {
             const std::string dialogue = Complete_Dialogue("nums.txt", "/dev/stdout");
             const std::string created = " OUTPUT file successfully created ";
             std::string expected = dialogue;
             expected.insert(dialogue.find(created) + created.size(), Small_Table);
             EXPECT_EQ(result.out, expected);
           }},
      {.name = "MemoryLimitOf4GiB",
       .typed = "nums.txt\nsq.txt\n",
       .input = Small_Input,
       .arrange =
           [](Arrangement& s) {
             s.options.environment.push_back({"VESK_MEMORY_LIMIT", "4194300"});
           },
       .exit_status = 0,
       .signal = 0,
       .reports = {""},
       .table = Table::Complete},
      {.name = "MemoryLimitOf8GiB",
       .typed = "nums.txt\nsq.txt\n",
       .input = Small_Input,
       .arrange =
           [](Arrangement& s) {
             s.options.environment.push_back({"VESK_MEMORY_LIMIT", "8388608"});
           },
       .exit_status = 0,
       .signal = 0,
       .reports = {""},
       .table = Table::Complete},
      {.name = "NegativeMemoryLimit",
       .typed = "nums.txt\nsq.txt\n",
       .input = Small_Input,
       .arrange =
           [](Arrangement& s) {
             s.options.environment.push_back({"VESK_MEMORY_LIMIT", "-11"});
           },
       .exit_status = 1,
       .signal = 0,
       .reports = {Report("STORAGE_ERROR", "heap memory limit exceeded")},
       .table = Table::None,
       .check_more = [](const Arrangement&, const test_support::Run_Result& result) { EXPECT_EQ(result.out, ""); }},
  };
}

class Hostile : public ::testing::TestWithParam<Hostile_Case> {};

// The signals whose default action dumps core: under emulation the
// emulator writes its own message on standard error before it dies.
bool Dumps_Core(int signal) {
  for (const int dumping : {SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS, SIGXCPU, SIGXFSZ}) {
    if (signal == dumping) return true;
  }
  return false;
}

TEST_P(Hostile, EndsAsItMustWithEveryFileExact) {
  const Hostile_Case& c = GetParam();
  if (c.exit_status == -1 && Dumps_Core(c.signal)) SKIP_UNDER_EMULATION("a death by signal with no message");
  Scratch_Dir dir;
  Scratch_Dir temp;
  Run_Options options;
  options.directory = dir.path();
  options.stdin_bytes = c.typed;
  options.environment = {{"TMPDIR", temp.path()}};
  Arrangement setup{dir, temp, options};
  if (!c.input.empty()) Write_File(dir / "nums.txt", c.input);
  c.arrange(setup);
  if (IsSkipped()) return;

  const auto result = test_support::Run_Program(test_support::Squares_Binary(), {}, options);

  EXPECT_EQ(result.exit_status, c.exit_status);
  EXPECT_EQ(result.signal, c.signal);
  EXPECT_NE(std::find(c.reports.begin(), c.reports.end(), result.err), c.reports.end()) << result.err;
  if (!c.input.empty()) {
    EXPECT_EQ(Read_File(dir / "nums.txt"), c.input);
  }
  const std::string full_table = c.input.empty()          ? Table_For(Fed_Numbers)
                                 : c.input == Small_Input ? Small_Table
                                                          : Table_For(Table_Numbers);
  switch (c.table) {
    case Table::Complete:
      EXPECT_EQ(Read_File(dir / "sq.txt"), full_table);
      break;
    case Table::Prefix: {
      const std::string written = Read_File(dir / "sq.txt");
      EXPECT_TRUE(Is_Kept_Prefix(written, full_table)) << "size " << written.size();
      break;
    }
    case Table::None:
      EXPECT_FALSE(File_Exists(dir / "sq.txt"));
      break;
  }
  if (c.check_more) c.check_more(setup, result);
  // No temporary file is left behind, whatever happened.
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
  if (setup.temp_is_mounted) umount(temp.path().c_str());
}

INSTANTIATE_TEST_SUITE_P(Conditions, Hostile, ::testing::ValuesIn(Cases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A second run naming the output a first run is writing is refused and
// touches nothing; the first run's table arrives whole, and both say
// truthfully how they ended.
TEST(HostileSecondRun, IsRefusedAndTheFirstRunsTableArrivesWhole) {
  constexpr int Count = 20'000;
  Scratch_Dir dir;
  ASSERT_EQ(mkfifo((dir / "nums.txt").c_str(), 0600), 0);
  Write_File(dir / "b.txt", Small_Input);
  test_support::Run_Result second;
  Run_Options options;
  options.while_running = [&](pid_t child) {
    EXPECT_TRUE(Feed(dir, child, Count, [&] { second = Run_Squares(dir, "b.txt\nsq.txt\n"); }));
  };
  const auto first = Run_Squares(dir, "nums.txt\nsq.txt\n", options);

  EXPECT_EQ(second.err, Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867"));
  EXPECT_EQ(second.exit_status, 1);
  EXPECT_EQ(second.out, Dialogue_To_Echo("sq.txt"));
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(first.exit_status, 0);
  EXPECT_EQ(first.out, Complete_Dialogue("nums.txt", "sq.txt"));
  EXPECT_EQ(Read_File(dir / "sq.txt"), Table_For(Count));
  EXPECT_EQ(Read_File(dir / "b.txt"), Small_Input);
}

// The heap limits: from the first limit at which a run completes, down in
// steps of a page to the last at which the process still starts, every run
// completes exactly or ends with the storage report. Never an abort.
TEST(HostileMemoryLimits, EveryLimitFromStartUpToCompletion) {
  SKIP_UNDER_EMULATION("address-space limits for the program alone");
#ifdef SQUARES_SANITIZED
  GTEST_SKIP() << "the sanitizers' runtime reserves far more address space than any limit here";
#endif
  const std::vector<std::string> storage = {Report("STORAGE_ERROR", "heap exhausted"),
                                            Report("STORAGE_ERROR", "heap memory limit exceeded")};
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    const auto run = [resource](rlim_t limit) {
      Scratch_Dir dir;
      Write_File(dir / "nums.txt", Small_Input);
      Run_Options options;
      options.limits = {Resource_Limit{resource, limit}};
      const auto result = Run_Squares(dir, "nums.txt\nsq.txt\n", options);
      EXPECT_EQ(result.signal, 0) << "limit " << limit;
      if (result.exit_status == 0) {
        EXPECT_EQ(result.out, Complete_Dialogue("nums.txt", "sq.txt")) << limit;
        EXPECT_EQ(Read_File(dir / "sq.txt"), Small_Table) << limit;
      }
      return result;
    };
    // The smallest limit, to a page, at which the run completes.
    rlim_t low = rlim_t{1} << 20;
    rlim_t high = rlim_t{1} << 30;
    ASSERT_EQ(run(high).exit_status, 0);
    while (high - low > 4096) {
      const rlim_t middle = low + (high - low) / 2;
      (run(middle).exit_status == 0 ? high : low) = middle;
    }
    int failed_cleanly = 0;
    for (rlim_t limit = high - 4096; limit > 4096 && limit + 400 * 4096 > high; limit -= 4096) {
      const auto result = run(limit);
      if (result.exit_status == 127) break;  // the loader could not start it: not our run
      if (result.exit_status == 0) continue;
      ASSERT_EQ(result.exit_status, 1) << "limit " << limit << result.err;
      EXPECT_NE(std::find(storage.begin(), storage.end(), result.err), storage.end()) << limit << result.err;
      ++failed_cleanly;
    }
    EXPECT_GT(failed_cleanly, 0) << "no limit at which the program starts but cannot complete";
  }
}

}  // namespace
