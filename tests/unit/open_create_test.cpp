// Open and Create: the order of their checks, the form's "shared"
// parameter, name rules, and the same-file test.
#include "textio/open_create.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "layer_fixture.hpp"
#include "textio/close.hpp"
#include "textio/failure.hpp"
#include "textio/file_lists.hpp"
#include "textio/get_integer.hpp"
#include "textio/get_text.hpp"
#include "textio/host_names.hpp"
#include "textio/memory_budget.hpp"
#include "textio/put.hpp"

namespace {

using namespace textio;
using layer_test::Close_Quietly;
using layer_test::Failure_Text;
using layer_test::Raised;
using test_support::Read_File;
using test_support::Scratch_Dir;
using test_support::Write_File;

// Every row must fail, and several rows break more than one rule at once, so the failure raised
// shows which check comes first. The file opened before the table stays open throughout: it is the
// non-null handle of the first row and the file already in use for the "same file unshared" row.
TEST(Open, FailuresInTheOrderOfTheChecks) {
  layer_test::Start_Layer();
  Scratch_Dir dir;
  Write_File(dir / "exists", "1\n");
  File_Handle open_file = nullptr;
  Open(open_file, File_Mode::In_File, dir / "exists");
  struct Case {
    const char* what;
    File_Handle handle;
    File_Mode mode;
    std::string name;
    std::string form;
    bool creating;
    std::string expected;
  };
  // The first row also has a bad shared value and an empty name, yet expects the failure for an
  // open handle. The second has the bad value and the empty name, and expects the one for the
  // value. The third names the file already open, but its empty shared value is reported before
  // the same-file test.
  const Case cases[] = {
      {"handle open", open_file, File_Mode::In_File, "", "shared=maybe", false,
       Failure_Text(Error_Kind::STATUS_ERROR, "s-fileio:738")},
      {"bad shared value", nullptr, File_Mode::In_File, "", "SHARED=maybe", false,
       Failure_Text(Error_Kind::USE_ERROR, "s-fileio:772")},
      {"empty shared value", nullptr, File_Mode::In_File, dir / "exists", "shared=,x", false,
       Failure_Text(Error_Kind::USE_ERROR, "s-fileio:772")},
      {"empty name", nullptr, File_Mode::In_File, "", "", false, Failure_Text(Error_Kind::NAME_ERROR, "s-fileio:792")},
      {"name too long", nullptr, File_Mode::In_File, std::string(261, 'a'), "", true,
       Failure_Text(Error_Kind::NAME_ERROR, "s-fileio:819")},
      {"same file unshared", nullptr, File_Mode::In_File, dir / "exists", "", false,
       Failure_Text(Error_Kind::USE_ERROR, "s-fileio:867")},
      {"open for writing, missing", nullptr, File_Mode::Out_File, dir / "missing", "", false,
       Failure_Text(Error_Kind::NAME_ERROR, "s-fileio:915")},
      {"missing", nullptr, File_Mode::In_File, dir / "missing", "", false,
       Failure_Text(Error_Kind::NAME_ERROR, "s-fileio:935")},
      {"directory for reading", nullptr, File_Mode::In_File, dir.path(), "", false,
       Failure_Text(Error_Kind::USE_ERROR, "s-fileio:937")},
      {"directory for writing", nullptr, File_Mode::Out_File, dir.path() + "/", "", true,
       Failure_Text(Error_Kind::USE_ERROR, "s-fileio:937")},
      {"missing directory", nullptr, File_Mode::Out_File, dir / "none/out", "", true,
       Failure_Text(Error_Kind::NAME_ERROR, "s-fileio:935")},
  };
  for (const Case& c : cases) {
    // The call works on a copy, so comparing it with the row's handle afterwards shows that a
    // failed call leaves the caller's handle alone. The list head, taken before the call, shows
    // likewise that no half-made record stays listed.
    File_Handle handle = c.handle;
    const File_Handle head = Open_Files_Head();
    const std::string raised = Raised([&] {
      if (c.creating) {
        Create(handle, c.mode, c.name, c.form);
      } else {
        Open(handle, c.mode, c.name, c.form);
      }
    });
    EXPECT_EQ(raised, c.expected) << c.what;
    EXPECT_EQ(handle, c.handle) << c.what;
    EXPECT_EQ(Open_Files_Head(), head) << c.what;
  }
  Close_Quietly(open_file);
}

TEST(Open, RecordFieldsAndFoldedForm) {
  Scratch_Dir dir;
  Write_File(dir / "in", "1\n");
  File_Handle file = nullptr;
  Open(file, File_Mode::In_File, dir / "./in", "Shared=No,X=Y");
  ASSERT_NE(file, nullptr);
  char full[4096];
  // The expected name is worked out from the plain path, while the file was opened through "./in",
  // so equality shows that the record keeps the resolved name.
  const std::size_t length = Full_Name(dir / "in", full, sizeof full);
  EXPECT_EQ(file->Name(), std::string_view(full, length));
  EXPECT_EQ(file->Form(), "shared=no,x=y");
  EXPECT_EQ(file->shared_status, Shared_Status::No);
  EXPECT_TRUE(file->is_regular_file);
  EXPECT_EQ(Open_Files_Head(), file);
  // shared=no skips the same-file test: the file can be opened again.
  File_Handle again = nullptr;
  Open(again, File_Mode::In_File, dir / "in", "shared=no");
  EXPECT_NE(again->stream, file->stream);
  Close(again);
  Close(file);
}

// One stream means one reading position: the first file takes 12, and the second goes on from
// there to 34. With a stream of its own, the second would read 12 again.
TEST(Open, SharedYesFilesUseOneStream) {
  Scratch_Dir dir;
  Write_File(dir / "in", "12 34\n");
  File_Handle first = nullptr;
  File_Handle second = nullptr;
  Open(first, File_Mode::In_File, dir / "in", "shared=yes");
  Open(second, File_Mode::In_File, dir / "in", "shared=yes");
  EXPECT_EQ(first->stream, second->stream);
  Integer a = 0;
  Integer b = 0;
  Get(first, a);
  Close(first);  // the stream stays open for the other file
  Get(second, b);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 34);
  Close(second);
}

TEST(Open, AppendFileWritesAtTheEnd) {
  Scratch_Dir dir;
  Write_File(dir / "log", "old\n");
  File_Handle file = nullptr;
  Open(file, File_Mode::Append_File, dir / "log");
  Put_Line(file, "new");
  Close(file);
  EXPECT_EQ(Read_File(dir / "log"), "old\nnew\n");
}

// An existing link is followed, so "link/a" lands in the real directory although "a" does not
// exist. In "missing/../b" there is nothing to resolve, so ".." just drops the component before
// it, and at the root it drops nothing.
TEST(FullName, ResolvesWhatExistsAndAddsTheRestLexically) {
  Scratch_Dir dir;
  char real_dir[4096];
  // The scratch directory's own path may run through a symbolic link, so the expected names are
  // built on its resolved form.
  ASSERT_NE(realpath(dir.path().c_str(), real_dir), nullptr);
  ASSERT_EQ(symlink(real_dir, (dir / "link").c_str()), 0);
  const std::string base = real_dir;
  char full[4096];
  struct Case {
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {dir / "link/a", base + "/a"},
      {dir / "missing/../b", base + "/b"},
      {dir / "./missing/./c/", base + "/missing/c"},
      {"/", "/"},
      {"/..", "/"},
  };
  for (const Case& c : cases) {
    const std::size_t length = Full_Name(c.name, full, sizeof full);
    EXPECT_EQ(std::string(full, length), c.expected) << c.name;
  }
  // A name that does not fit the buffer gives length 0, not a shortened name.
  EXPECT_EQ(Full_Name(dir / "x", full, 4), 0u);
}

// A file to be written is refused, and left exactly as it was, when it is a
// file already open under another name, or when another holder (another
// run) has it locked; the lock this run takes holds until Close.
TEST(Create, RefusesAFileInUseAndLeavesItWhole) {
  layer_test::Start_Layer();
  Scratch_Dir dir;
  Write_File(dir / "in", "1 2\n");
  Write_File(dir / "busy", "someone else's\n");
  // A hard link is the same file under a second name that no path resolution leads back to "in",
  // so comparing names alone would miss it.
  ASSERT_EQ(link((dir / "in").c_str(), (dir / "alias").c_str()), 0);
  File_Handle input = nullptr;
  Open(input, File_Mode::In_File, dir / "in");
  // A flock lock belongs to the open file description, so a separate open in this same process
  // conflicts just as another process would.
  const int other_run = open((dir / "busy").c_str(), O_RDWR);
  ASSERT_EQ(flock(other_run, LOCK_EX | LOCK_NB), 0);
  const std::string same_file = Failure_Text(Error_Kind::USE_ERROR, "s-fileio:867");
  for (const std::string name : {"alias", "busy"}) {
    File_Handle output = nullptr;
    EXPECT_EQ(Raised([&] { Create(output, File_Mode::Out_File, dir / name); }), same_file) << name;
    EXPECT_EQ(output, nullptr);
  }
  // Unchanged contents show that the refusal came before the file was emptied.
  EXPECT_EQ(Read_File(dir / "in"), "1 2\n");
  EXPECT_EQ(Read_File(dir / "busy"), "someone else's\n");
  // Closing the only descriptor of that description drops its lock, which lets the next Create
  // succeed.
  close(other_run);

  File_Handle output = nullptr;
  Create(output, File_Mode::Out_File, dir / "busy");
  const int another_run = open((dir / "busy").c_str(), O_RDWR);
  EXPECT_NE(flock(another_run, LOCK_EX | LOCK_NB), 0);
  Close(output);
  EXPECT_EQ(flock(another_run, LOCK_EX | LOCK_NB), 0);
  close(another_run);
  // The old text is gone, and as the test put nothing, the single line feed comes from the layer
  // itself.
  EXPECT_EQ(Read_File(dir / "busy"), "\n");
  Close(input);
}

// Standard input's file is never written over, whatever the form says:
// "shared=no" turns off only the test by name between the layer's files.
TEST(Create, NeverEmptiesStandardInputsFileWhateverTheForm) {
  layer_test::Start_Layer();
  Scratch_Dir dir;
  Write_File(dir / "answers", "kept\n");
  // Descriptor 0 is shared by the whole test process, so it is kept here and put back before the
  // test ends.
  const int saved = dup(0);
  const int answers = open((dir / "answers").c_str(), O_RDONLY);
  ASSERT_GE(answers, 0);
  // Descriptor 0 now refers to the answers file by itself, so the first descriptor can be closed.
  dup2(answers, 0);
  close(answers);
  const std::string same_file = Failure_Text(Error_Kind::USE_ERROR, "s-fileio:867");
  for (const std::string form : {"", "shared=no", "shared=yes"}) {
    for (const bool creating : {true, false}) {
      File_Handle output = nullptr;
      const auto attempt = [&] {
        if (creating) {
          Create(output, File_Mode::Out_File, dir / "answers", form);
        } else {
          Open(output, File_Mode::Out_File, dir / "answers", form);
        }
      };
      EXPECT_EQ(Raised(attempt), same_file) << form << creating;
      EXPECT_EQ(output, nullptr);
    }
  }
  dup2(saved, 0);
  close(saved);
  EXPECT_EQ(Read_File(dir / "answers"), "kept\n");
}

TEST(Create, EmptyNameMakesATemporaryFileListedAtOnceWhoseNameIsGoneAtOnce) {
  Scratch_Dir dir;
  // The variable is set only around Create, so the temporary file lands in the scratch directory
  // and later tests do not see the setting.
  setenv("TMPDIR", dir.path().c_str(), 1);
  File_Handle file = nullptr;
  Create(file, File_Mode::Out_File, "");
  unsetenv("TMPDIR");
  ASSERT_NE(Temp_Files_Head(), nullptr);
  const std::string name = Temp_Files_Head()->name;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(name.rfind(dir / "vesk-", 0), 0u);
  EXPECT_EQ(file->Name(), name);  // the record keeps the listed name
  // The open stream holds the file; its name is already out of the
  // directory, so nothing is left there whatever ends the process.
  EXPECT_TRUE(Temp_Files_Head()->name_removed);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  Put_Line(file, "row");
  Close(file);
  // The entry is taken off the list and released by hand, so that it does not stay listed for a
  // later test.
  Temp_File_Entry* entry = Pop_Temp_File();
  Release(entry);
}

}  // namespace
