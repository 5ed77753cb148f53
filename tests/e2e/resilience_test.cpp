// End-to-end, in the manner of exhaustive failure testing: a sample run is
// repeated with the memory budget at every size up to the first that is
// enough, and with each of its writes made to fail in turn. Every such run
// must end either complete and exact, or with one report and exit status 1,
// with nothing corrupted and nothing left behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_helpers.hpp"
#include "failing_write.hpp"
#include "traced_run.hpp"

namespace {

using namespace e2e;
using test_support::File_Exists;
using test_support::Read_File;
using test_support::Run_Options;
using test_support::Scratch_Dir;
using test_support::Write_File;

TEST(MemoryBudget, EverySizeUpToTheFirstThatCompletes) {
  const std::string storage = Report("STORAGE_ERROR", "heap memory limit exceeded");
  for (const std::string output_name : {"sq.txt", ""}) {
    bool completed = false;
    for (int kib = 0; kib <= 64 && !completed; ++kib) {
      Scratch_Dir dir;
      Scratch_Dir temp;
      Write_File(dir / "nums.txt", "3 4\n5\n");
      Run_Options options;
      options.environment = {{"VESK_MEMORY_LIMIT", std::to_string(kib)}, {"TMPDIR", temp.path()}};
      const auto result = Run_Squares(dir, "nums.txt\n" + output_name + "\n", options);
      EXPECT_EQ(result.signal, 0) << kib;
      EXPECT_EQ(Read_File(dir / "nums.txt"), "3 4\n5\n") << kib;
      EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << kib;
      if (result.exit_status == 0) {
        completed = true;
        EXPECT_EQ(result.out, Complete_Dialogue("nums.txt", output_name));
        EXPECT_EQ(result.err, "");
      } else {
        EXPECT_EQ(result.exit_status, 1) << kib;
        EXPECT_EQ(result.err, storage) << kib;
        if (kib <= 10) {
          EXPECT_EQ(result.out, "") << "fails before the first prompt at " << kib;
        }
      }
    }
    EXPECT_TRUE(completed);
  }
}

TEST(FailingWrites, EveryWriteOfARunFailsInTurn) {
  SKIP_WITHOUT_TRACER();
  constexpr int count = 20'000;  // about 380 KB: several 128 KiB blocks of rows
  const std::string input = Numbers(count);
  const std::string table = Table_For(count);
  const std::vector<std::string> accepted = Write_Failure_Reports();
  int failing_runs = 0;
  for (int k = 1;; ++k) {
    Scratch_Dir dir;
    Write_File(dir / "nums.txt", input);
    Run_Options options;
    options.directory = dir.path();
    options.stdin_bytes = "nums.txt\nsq.txt\n";
    const auto run = test_support::Run_With_Failing_Write(test_support::Squares_Binary(), options, k);
    EXPECT_EQ(run.result.signal, 0) << k;
    EXPECT_EQ(Read_File(dir / "nums.txt"), input) << k;
    if (!run.injected) {
      EXPECT_EQ(run.result.exit_status, 0);
      EXPECT_EQ(run.result.err, "");
      EXPECT_EQ(Read_File(dir / "sq.txt"), table);
      break;
    }
    ++failing_runs;
    EXPECT_EQ(run.result.exit_status, 1) << k;
    EXPECT_NE(std::find(std::begin(accepted), std::end(accepted), run.result.err), std::end(accepted))
        << k << ": " << run.result.err;
    if (File_Exists(dir / "sq.txt")) {
      const std::string written = Read_File(dir / "sq.txt");
      EXPECT_TRUE(Is_Kept_Prefix(written, table)) << k << " size " << written.size() << " " << run.result.err;
    }
    ASSERT_LT(k, 200) << "the run never stops writing";
  }
  EXPECT_GT(failing_runs, 10);
}

}  // namespace
