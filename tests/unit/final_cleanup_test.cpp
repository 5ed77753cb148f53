// The final clean-up: what it closes and in which order, that it deletes
// temporary files, that it runs once, and that a failure stops the closing
// at the failing file but not the deletion of temporary files. Each case
// runs in a child process, since the clean-up takes the standard files down
// with it.
#include "textio/final_cleanup.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "architecture_calls.hpp"
#include "layer_fixture.hpp"
#include "textio/failure.hpp"
#include "textio/file_lists.hpp"
#include "textio/open_create.hpp"
#include "textio/put.hpp"

namespace {

using namespace textio;
using test_support::File_Exists;
using test_support::Read_File;
using test_support::Scratch_Dir;

// Runs `body` in a child with standard output sent to `stdout_path`; the
// child exits 0 when body returns true.
template <class Body>
[[noreturn]] void Child(const std::string& stdout_path, Body body) {
  const int out = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(out, STDOUT_FILENO);
  std::exit(body() ? 0 : 3);
}

// What the test process has buffered for its own standard output is
// written out first, or the child would write it again into its file.
template <class Body>
void In_Child(const std::string& stdout_path, Body body) {
  std::fflush(nullptr);
  const pid_t child = test_support::Fork_Child();
  ASSERT_GE(child, 0);
  if (child == 0) Child(stdout_path, body);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

TEST(FinalCleanup, ClosesNewestFirstThenTheStandardFilesAndDeletesTemporaries) {
  Scratch_Dir dir;
  In_Child(dir / "stdout", [&] {
    setenv("TMPDIR", dir.path().c_str(), 1);
    File_Handle older = nullptr;
    File_Handle newer = nullptr;
    File_Handle temporary = nullptr;
    Create(older, File_Mode::Out_File, dir / "older");
    Create(temporary, File_Mode::Out_File, "");
    Create(newer, File_Mode::Out_File, dir / "newer");
    Put(older, "a");
    Put(temporary, "t");
    Put("partial");
    Final_Cleanup();
    Final_Cleanup();  // the second request does nothing
    return Open_Files_Head() == nullptr && Temp_Files_Head() == nullptr;
  });
  EXPECT_EQ(Read_File(dir / "older"), "a\n");
  EXPECT_EQ(Read_File(dir / "newer"), "\n");
  EXPECT_EQ(Read_File(dir / "stdout"), "partial\n");
  // Only the three files named here are left: the temporary one is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST(FinalCleanup, AFailureStopsItAtTheFailingFile) {
  Scratch_Dir dir;
  In_Child(dir / "stdout", [&] {
    setenv("TMPDIR", dir.path().c_str(), 1);
    File_Handle older = nullptr;
    File_Handle temporary = nullptr;
    File_Handle full = nullptr;
    Create(older, File_Mode::Out_File, dir / "older");
    Create(temporary, File_Mode::Out_File, "");
    Create(full, File_Mode::Out_File, "/dev/full");
    Put(older, "a");
    Put_Line(full, "lost");
    Put("partial");
    const std::string raised = layer_test::Raised([] { Final_Cleanup(); });
    Final_Cleanup();  // it has run: nothing more is closed
    return raised == layer_test::Failure_Text(Error_Kind::DEVICE_ERROR, "s-fileio:272") &&
           Open_Files_Head() == temporary && temporary->next == older && Temp_Files_Head() == nullptr;
  });
  // The older file was never closed by the clean-up: the process exit wrote
  // its buffer out as it was, with no line end added.
  EXPECT_EQ(Read_File(dir / "older"), "a");
  EXPECT_EQ(Read_File(dir / "stdout"), "partial");
  // The temporary file is deleted all the same: only these two are left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
