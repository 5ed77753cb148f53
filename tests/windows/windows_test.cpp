// The program on Windows, run under Wine (or on Windows itself): the
// dialogue and the table with the host's CR LF line ends, CR LF input and
// answers, the reports reachable there, the host's name rules, the
// temporary file made and gone, a second writer refused, real faults
// through the fault probe, and the memory budget. Each run goes through
// the command interpreter with its standard streams redirected to files,
// which are compared byte for byte.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "build_paths.hpp"
#include "textio/close.hpp"
#include "textio/host_names.hpp"
#include "textio/open_create.hpp"
#include "textio/put.hpp"
#include "textio/standard_files.hpp"

namespace {

namespace fs = std::filesystem;

// A path the host can use: the build gives Unix paths, which Wine shows
// under drive Z:.
std::string Host_Path(std::string path) {
  if (!path.empty() && path[0] == '/') path = std::string("Z:") + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Every LF as the host writes it.
std::string Crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

struct Scratch {
  fs::path path;
  Scratch() {
    static int made = 0;
    path = fs::temp_directory_path() /
           ("squares-win-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++));
    fs::create_directories(path);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path operator/(const std::string& name) const { return path / name; }
};

struct Result {
  std::string out;
  std::string err;
  int status;
};

// Runs `program` in `dir` with `typed` as standard input.
Result Run_In(const Scratch& dir, const std::string& program, const std::string& typed,
              const std::string& argument = "") {
  Write(dir / "stdin.txt", typed);
  const std::string command = "cd /d \"" + dir.path.string() + "\" && \"" + Host_Path(program) + "\" " + argument +
                              " < stdin.txt > stdout.txt 2> stderr.txt";
  const int status = std::system(command.c_str());
  return {Read(dir / "stdout.txt"), Read(dir / "stderr.txt"), status};
}

std::string N(const std::string& name) { return name + std::string(80 - name.size(), ' '); }

std::string Report(const std::string& kind, const std::string& message) {
  return Crlf("\nraised " + kind + " : " + message + "\n");
}

std::string Complete_Dialogue(const std::string& input, const std::string& output) {
  return Crlf("Enter input file name. INPUT file successfully opened \nEnter output file name. you entered " +
              N(output) + "\n OUTPUT file successfully created  input came from " + N(input) +
              "\n output can be found in " + N(output) + "\n");
}

std::string Dialogue_To_Echo(const std::string& output) {
  return Crlf("Enter input file name. INPUT file successfully opened \nEnter output file name. you entered " +
              N(output) + "\n");
}

const std::string Input = "3 4\r\n5\r\n";
const std::string Table = Crlf(
    " Number      Square\n"
    "     3           9\n"
    "     4          16\n"
    "     5          25\n");

TEST(Dialogue, CompleteRunWritesCrLfEverywhereAndReadsCrLf) {
  Scratch dir;
  Write(dir / "nums.txt", Input);
  const Result result = Run_In(dir, test_support::Squares_Binary_Path(), "nums.txt\r\nsq.txt\r\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, Complete_Dialogue("nums.txt", "sq.txt"));
  const std::string table = Read(dir / "sq.txt");
  EXPECT_EQ(table, Table);
  EXPECT_EQ(table.substr(0, 21), " Number      Square\r\n");  // the heading: 21 bytes
  EXPECT_EQ(table.size(), 21u + 3 * 20u);                     // each row: 20
  EXPECT_EQ(Read(dir / "nums.txt"), Input);
}

// A table of many buffers' worth, with the input's CR LF pairs falling
// across the edges of the C library's reads.
TEST(Dialogue, ALongTableAcrossManyBuffers) {
  Scratch dir;
  std::string input;
  std::string table = " Number      Square\n";
  char row[32];
  for (int k = 1; k <= 20000; ++k) {
    const int n = (k * 7919) % 92681 - 46340;
    input += std::to_string(n) + (k % 3 == 0 || k == 20000 ? "\r\n" : " ");
    std::snprintf(row, sizeof row, "%6d%12lld\n", n, static_cast<long long>(n) * n);
    table += row;
  }
  Write(dir / "nums.txt", input);
  const Result result = Run_In(dir, test_support::Squares_Binary_Path(), "nums.txt\r\nsq.txt\r\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Read(dir / "sq.txt"), Crlf(table));
}

TEST(Reports, EachReachableOneExactly) {
  struct Case {
    const char* what;
    std::string typed;
    std::string out;
    std::string err;
  };
  Scratch dir;
  Write(dir / "nums.txt", Input);
  fs::create_directories(dir / "sub");
  const std::string same_file = Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867");
  const std::string full_name = (dir / "nums.txt").string();
  const Case cases[] = {
      {"missing input", "missing.txt\r\n", Crlf("Enter input file name.\n"),
       Report("ORB.IO_EXCEPTIONS.NAME_ERROR", "s-fileio:935")},
      {"empty input name", "\r\n", Crlf("Enter input file name.\n"),
       Report("ORB.IO_EXCEPTIONS.NAME_ERROR", "s-fileio:792")},
      {"input is a directory", "sub\r\n", Crlf("Enter input file name.\n"),
       Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:937")},
      {"same name", "nums.txt\r\nnums.txt\r\n", Dialogue_To_Echo("nums.txt"), same_file},
      {"other case", "nums.txt\r\nNUMS.TXT\r\n", Dialogue_To_Echo("NUMS.TXT"), same_file},
      {"forward slashes", "nums.txt\r\n./sub/../nums.txt\r\n", Dialogue_To_Echo("./sub/../nums.txt"), same_file},
      {"full name against a relative one", "nums.txt\r\n" + full_name + "\r\n", Dialogue_To_Echo(full_name), same_file},
      {"output is a directory", "nums.txt\r\nsub\r\n", Dialogue_To_Echo("sub"),
       Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:937")},
      {"output in a missing directory", "nums.txt\r\nnone\\sq.txt\r\n", Dialogue_To_Echo("none\\sq.txt"),
       Report("ORB.IO_EXCEPTIONS.NAME_ERROR", "s-fileio:935")},
      {"standard input ends", "", Crlf("Enter input file name.\n"),
       Report("ORB.IO_EXCEPTIONS.END_ERROR", "a-textio:631")},
  };
  for (const Case& c : cases) {
    const Result result = Run_In(dir, test_support::Squares_Binary_Path(), c.typed);
    EXPECT_EQ(result.status, 1) << c.what;
    EXPECT_EQ(result.err, c.err) << c.what;
    EXPECT_EQ(result.out, c.out) << c.what;
    EXPECT_EQ(Read(dir / "nums.txt"), Input) << c.what;
  }
}

// Under Wine the same file is also reached through drive Z:, the Unix
// root: a Z: name against the relative one is the same file. (Windows has
// no such drive; the row is then skipped.)
TEST(Reports, SameFileThroughDriveZ) {
  using Unix_Name_Service = char*(CDECL*)(const WCHAR*);
  const auto unix_name = reinterpret_cast<Unix_Name_Service>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (unix_name == nullptr) GTEST_SKIP() << "not under Wine: no drive Z:";
  Scratch dir;
  Write(dir / "nums.txt", Input);
  char* found = unix_name((dir / "nums.txt").wstring().c_str());
  ASSERT_NE(found, nullptr);
  const std::string z_name = Host_Path(found);
  HeapFree(GetProcessHeap(), 0, found);
  if (z_name.size() > 80) GTEST_SKIP() << "the Z: name is longer than the name buffer";
  const Result result = Run_In(dir, test_support::Squares_Binary_Path(), "nums.txt\r\n" + z_name + "\r\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867"));
  EXPECT_EQ(result.out, Dialogue_To_Echo(z_name));
  EXPECT_EQ(Read(dir / "nums.txt"), Input);
}

TEST(Reports, AWordWhereANumberShouldBe) {
  Scratch dir;
  Write(dir / "nums.txt", "3 x\r\n");
  const Result result = Run_In(dir, test_support::Squares_Binary_Path(), "nums.txt\r\nsq.txt\r\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, Report("ORB.IO_EXCEPTIONS.DATA_ERROR", "a-tiinio:69 instantiated at a-inteio:18"));
  EXPECT_EQ(Read(dir / "sq.txt"), Crlf(" Number      Square\n     3           9\n"));
}

// A Ctrl-Z ends an input file only as its last byte (the end mark of old
// text files). Anywhere else it is a character that cannot be part of a
// number: the rows before it, then the report a stray character gets.
// Lines of eight bytes put one at the start of the C library's second
// 4096-byte read.
TEST(CtrlZ, EndsTheInputOnlyAsItsLastByte) {
  const std::string stray = Report("ORB.IO_EXCEPTIONS.DATA_ERROR", "a-tiinio:69 instantiated at a-inteio:18");
  constexpr int Line_Count = 9000;  // 72,000 bytes: more than the stretch looked at again
  std::string lines;
  for (int k = 0; k < Line_Count; ++k) lines += "  " + std::to_string(1000 + k) + "\r\n";
  const auto table_of = [](int count) {  // the rows of the first `count` lines
    std::string table = " Number      Square\n";
    char row[32];
    for (int k = 0; k < count; ++k) {
      std::snprintf(row, sizeof row, "%6d%12d\n", 1000 + k, (1000 + k) * (1000 + k));
      table += row;
    }
    return Crlf(table);
  };
  const auto z_before_line = [&](int line) { return lines.substr(0, line * 8) + "\x1A" + lines.substr(line * 8); };
  struct Case {
    const char* what;
    std::string input;
    int status;
    std::string table;
  };
  const std::string z = "\x1A";
  const Case cases[] = {
      {"last byte", "3 4\r\n5\r\n" + z, 0, Table},
      {"last byte of a long file", lines + z, 0, table_of(Line_Count)},
      {"between lines", "3 4\r\n" + z + "5\r\n", 1, table_of(0) + Crlf("     3           9\n     4          16\n")},
      {"inside a number", "3" + z + "4\r\n", 1, table_of(0) + Crlf("     3           9\n")},
      {"twice at the end", "3 4\r\n5\r\n" + z + z, 1, Table},
      {"before the last line end", "3 4\r\n5" + z + "\r\n", 1, Table},
      {"in the first read", z_before_line(511), 1, table_of(511)},
      {"first byte of the second read", z_before_line(512), 1, table_of(512)},
      {"in the second read", z_before_line(513), 1, table_of(513)},
      {"far from both ends of a long file", z_before_line(4500), 1, table_of(4500)},
      {"just before the last line", z_before_line(Line_Count - 1), 1, table_of(Line_Count - 1)},
  };
  for (const Case& c : cases) {
    Scratch dir;
    Write(dir / "nums.txt", c.input);
    const Result result = Run_In(dir, test_support::Squares_Binary_Path(), "nums.txt\r\nsq.txt\r\n");
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.err, c.status == 0 ? "" : stray) << c.what;
    EXPECT_EQ(Read(dir / "sq.txt"), c.table) << c.what;
  }
}

// A written file stores its own line ends, its stream binary, and holds
// exactly what the C library's text mode makes of the same writes: every
// line mark, from New_Line, Put_Line, the clean-up's close or inside a
// string or a character, as CR LF, and nothing else changed (a CR alone,
// a Ctrl-Z).
TEST(LineEnds, AWrittenFileHoldsWhatTextModeWouldWrite) {
  Scratch dir;
  const std::string name = (dir / "out.txt").string();
  textio::Start_Standard_Files();  // which Create checks the file against
  textio::File_Handle file = nullptr;
  textio::Create(file, textio::File_Mode::Out_File, name);
  textio::Put(file, "a\nb\r");
  textio::Put_Line(file, "c\n\x1A");
  textio::Put_Line(file, std::string(600, 'x') + "\n" + std::string(600, 'y'));
  textio::New_Line(file, 2);
  textio::Put(file, '\n');
  textio::Put(file, 'z');
  textio::Close(file);

  std::FILE* const text = std::fopen((dir / "text.txt").string().c_str(), "wt");
  ASSERT_NE(text, nullptr);
  std::fputs("a\nb\r", text);
  std::fputs("c\n\x1A\n", text);
  std::fputs((std::string(600, 'x') + "\n" + std::string(600, 'y') + "\n").c_str(), text);
  std::fputs("\n\n\nz\n", text);
  std::fclose(text);
  EXPECT_EQ(Read(dir / "out.txt"), Read(dir / "text.txt"));
  EXPECT_EQ(Read(dir / "out.txt").substr(0, 11), "a\r\nb\rc\r\n\x1A\r\n");
}

// The host's name rules, asked of the layer itself.
TEST(NameRules, TrailingSeparatorsDrivesAndLength) {
  Scratch dir;
  Write(dir / "file.txt", "1\r\n");
  const std::string base = dir.path.string();
  EXPECT_TRUE(textio::Name_Exists(base + "\\file.txt"));
  EXPECT_TRUE(textio::Name_Exists(base + "\\"));
  EXPECT_TRUE(textio::Name_Exists(base + "/"));
  EXPECT_TRUE(textio::Name_Exists(base + "\\\\/"));
  EXPECT_TRUE(textio::Name_Exists("c:"));  // a bare drive name: its root
  EXPECT_TRUE(textio::Name_Exists("\\"));  // a lone separator stays
  EXPECT_FALSE(textio::Name_Exists(base + "\\missing.txt"));
  EXPECT_FALSE(textio::Name_Exists(std::string(261, 'a')));
  EXPECT_FALSE(textio::Name_Exists(base + "\\" + std::string(261 - base.size() - 1, 'a')));

  char full[textio::Full_Name_Capacity];
  const std::size_t length = textio::Full_Name("sub/x.txt", full, sizeof full);
  const std::string made(full, length);
  EXPECT_EQ(made.find('/'), std::string::npos) << made;
  EXPECT_EQ(made.substr(made.size() - 10), "\\sub\\x.txt");
  EXPECT_EQ(textio::Full_Name("con:", full, sizeof full), 4u);  // a device name is its own full name
  EXPECT_EQ(std::string(full, 4), "con:");
}

// The names in a folder that the program's temporary files can have: the
// temporary-name service's, from the prefix's first three letters, "ves",
// and ".tmp". Other tests running at the same time make and remove
// folders of their own in the same places, which are no concern here.
std::set<std::string> Program_Temp_Names_In(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.size() > 7 && name.compare(0, 3, "ves") == 0 && name.compare(name.size() - 4, 4, ".tmp") == 0) {
      names.insert(name);
    }
  }
  return names;
}

// The temporary file is asked for in c:\temp (made here, as a fresh Wine
// prefix has none); the table goes into it and nothing is left there.
std::set<std::string> Temp_Listing() {
  fs::create_directories("c:\\temp");
  return Program_Temp_Names_In("c:\\temp");
}

TEST(TemporaryFile, IsMadeAndGone) {
  const std::set<std::string> before = Temp_Listing();
  Scratch dir;
  Write(dir / "nums.txt", Input);
  const Result result = Run_In(dir, test_support::Squares_Binary_Path(), "nums.txt\r\n\r\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, Complete_Dialogue("nums.txt", ""));
  EXPECT_EQ(Temp_Listing(), before);
}

// Starts the program in `dir` on the given inheritable handles as its
// standard files, as the command interpreter would.
bool Start_Squares(const Scratch& dir, HANDLE in, HANDLE out, HANDLE err, PROCESS_INFORMATION& process) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  std::string command = "\"";
  command += Host_Path(test_support::Squares_Binary_Path());
  command += '"';
  return CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.path.string().c_str(),
                        &startup, &process) != 0;
}

// A run killed while its temporary file is open leaves nothing either: the
// host deletes the file with its last handle. The input is a named pipe the
// test holds, so the run is surely under way, its file made, when killed.
TEST(TemporaryFile, IsGoneWhenTheProcessIsKilled) {
  const std::set<std::string> before = Temp_Listing();
  const std::string pipe_name = "\\\\.\\pipe\\squares-test-" + std::to_string(GetCurrentProcessId());
  const HANDLE pipe =
      CreateNamedPipeA(pipe_name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  Scratch dir;
  Write(dir / "stdin.txt", pipe_name + "\r\n\r\n");
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE in = CreateFileA((dir / "stdin.txt").string().c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                OPEN_EXISTING, 0, nullptr);
  const HANDLE out =
      CreateFileA((dir / "stdout.txt").string().c_str(), GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS, 0, nullptr);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(Start_Squares(dir, in, out, out, process));
  ConnectNamedPipe(pipe, nullptr);  // the run has opened its input
  DWORD written = 0;
  WriteFile(pipe, "1 2 3\r\n", 7, &written, nullptr);
  bool made = false;
  for (int k = 0; k < 1000 && !made; ++k) {
    made = Temp_Listing() != before;
    if (!made) Sleep(10);
  }
  TerminateProcess(process.hProcess, 9);
  WaitForSingleObject(process.hProcess, INFINITE);
  for (const HANDLE handle : {process.hProcess, process.hThread, in, out, pipe}) CloseHandle(handle);
  EXPECT_TRUE(made) << "the temporary file never appeared";
  EXPECT_EQ(Temp_Listing(), before);
}

// The user's temporary folder, where the file goes when c:\temp gives no
// name, listed the same way.
std::set<std::string> User_Temp_Listing() {
  char folder[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) return {};
  return Program_Temp_Names_In(folder);
}

// Killed at any moment from its start to the middle of its table, a run
// leaves nothing in either temporary folder: its file never exists under
// its name without the mark that has the host delete it on close.
TEST(TemporaryFile, NothingIsLeftByAKillAtAnyMoment) {
  Scratch dir;  // which may be in the user's temporary folder
  const std::set<std::string> before = Temp_Listing();
  const std::set<std::string> user_before = User_Temp_Listing();
  std::string input;
  for (int k = 1; k <= 50000; ++k) input += std::to_string(k % 46341) + "\r\n";
  Write(dir / "nums.txt", input);
  Write(dir / "stdin.txt", "nums.txt\r\n\r\n");
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  for (DWORD delay = 0; delay <= 300; delay += 6) {
    const HANDLE in = CreateFileA((dir / "stdin.txt").string().c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                  OPEN_EXISTING, 0, nullptr);
    // Shared, and a file of its own per run: under Wine a killed run's
    // handles may still be closing when the wait for it has returned.
    const std::string out_name = "stdout-" + std::to_string(delay) + ".txt";
    const HANDLE out =
        CreateFileA((dir / out_name).string().c_str(), GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE) << GetLastError();
    ASSERT_NE(out, INVALID_HANDLE_VALUE) << GetLastError();
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(Start_Squares(dir, in, out, out, process)) << "error " << GetLastError() << " at " << delay << " ms";
    Sleep(delay);
    TerminateProcess(process.hProcess, 9);
    WaitForSingleObject(process.hProcess, INFINITE);
    for (const HANDLE handle : {process.hProcess, process.hThread, in, out}) CloseHandle(handle);
    EXPECT_EQ(Temp_Listing(), before) << "killed after " << delay << " ms";
    EXPECT_EQ(User_Temp_Listing(), user_before) << "killed after " << delay << " ms";
  }
}

// Another process's lock, taken here through a handle of this test: on
// the run's own byte far past any end (as another run holds it), or on the
// file's bytes (as any other program may).
struct Held_File {
  HANDLE handle;
  Held_File(const fs::path& path, DWORD offset_low, DWORD offset_high, DWORD length, bool exclusive) {
    handle = CreateFileA(path.string().c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    OVERLAPPED place{};
    place.Offset = offset_low;
    place.OffsetHigh = offset_high;
    locked =
        handle != INVALID_HANDLE_VALUE &&
        LockFileEx(handle, (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY, 0, length, 0, &place);
  }
  ~Held_File() { CloseHandle(handle); }
  bool locked = false;
};

// A file another run or program holds is refused before anything is
// emptied, and left as it was: as the output whatever the lock, as the
// input while it is held for writing.
TEST(LockedFiles, AreRefusedAndLeftWhole) {
  struct Case {
    const char* what;
    DWORD offset_low;
    DWORD offset_high;
    DWORD length;
    bool exclusive;
  };
  const Case cases[] = {
      {"another run writing", 0xFFFF'FFF0u, 0x7FFF'FFFFu, 1, true},
      {"another run reading", 0xFFFF'FFF0u, 0x7FFF'FFFFu, 1, false},
      {"a writer's bytes", 0, 0, 4, true},
      {"a reader's bytes", 0, 0, 4, false},
  };
  for (const Case& c : cases) {
    Scratch dir;
    Write(dir / "nums.txt", Input);
    Write(dir / "held.txt", Input);
    {
      const Held_File held(dir / "held.txt", c.offset_low, c.offset_high, c.length, c.exclusive);
      ASSERT_TRUE(held.locked) << c.what;
      const Result as_output = Run_In(dir, test_support::Squares_Binary_Path(), "nums.txt\r\nheld.txt\r\n");
      EXPECT_EQ(as_output.status, 1) << c.what;
      EXPECT_EQ(as_output.err, Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867")) << c.what;
      EXPECT_EQ(as_output.out, Dialogue_To_Echo("held.txt")) << c.what;
      const Result as_input = Run_In(dir, test_support::Squares_Binary_Path(), "held.txt\r\nsq.txt\r\n");
      if (c.exclusive) {
        EXPECT_EQ(as_input.status, 1) << c.what;
        EXPECT_EQ(as_input.err, Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867")) << c.what;
        EXPECT_FALSE(fs::exists(dir / "sq.txt")) << c.what;
      } else {
        EXPECT_EQ(as_input.status, 0) << c.what << as_input.err;
        EXPECT_EQ(Read(dir / "sq.txt"), Table) << c.what;
      }
    }
    EXPECT_EQ(Read(dir / "held.txt"), Input) << c.what;
  }
}

// Runs `program` in `dir` with standard error appended to `err_name`,
// opened as a program that shares it with everyone would; standard output
// goes to stdout.txt.
int Run_With_Shared_Error_File(const Scratch& dir, const std::string& typed, const std::string& err_name) {
  Write(dir / "stdin.txt", typed);
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE in =
      CreateFileA((dir / "stdin.txt").string().c_str(), GENERIC_READ, share_all, &inherit, OPEN_EXISTING, 0, nullptr);
  const HANDLE out =
      CreateFileA((dir / "stdout.txt").string().c_str(), GENERIC_WRITE, share_all, &inherit, CREATE_ALWAYS, 0, nullptr);
  const HANDLE err =
      CreateFileA((dir / err_name).string().c_str(), FILE_APPEND_DATA, share_all, &inherit, OPEN_EXISTING, 0, nullptr);
  PROCESS_INFORMATION process{};
  DWORD status = 255;
  if (Start_Squares(dir, in, out, err, process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  for (const HANDLE handle : {in, out, err}) CloseHandle(handle);
  return static_cast<int>(status);
}

// The output may not be the file standard error goes to, by any name, nor
// a log the command interpreter holds for it: the log keeps what it held,
// and gets the report after it.
TEST(StandardErrorsFile, IsNeverTheOutput) {
  const std::string same_file = Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867");
  for (const std::string output : {"err.log", "hard.log"}) {
    Scratch dir;
    Write(dir / "nums.txt", Input);
    Write(dir / "err.log", "earlier\r\n");
    ASSERT_TRUE(CreateHardLinkA((dir / "hard.log").string().c_str(), (dir / "err.log").string().c_str(), nullptr));
    const int status = Run_With_Shared_Error_File(dir, "nums.txt\r\n" + output + "\r\n", "err.log");
    EXPECT_EQ(status, 1) << output;
    EXPECT_EQ(Read(dir / "stdout.txt"), Dialogue_To_Echo(output)) << output;
    EXPECT_EQ(Read(dir / "err.log"), "earlier\r\n" + same_file) << output;
  }
  Scratch dir;
  Write(dir / "nums.txt", Input);
  Write(dir / "err.log", "earlier\r\n");
  Write(dir / "stdin.txt", "nums.txt\r\nerr.log\r\n");
  const std::string command = "cd /d \"" + dir.path.string() + "\" && \"" +
                              Host_Path(test_support::Squares_Binary_Path()) +
                              "\" < stdin.txt > stdout.txt 2>> err.log";
  EXPECT_EQ(std::system(command.c_str()), 1);
  EXPECT_EQ(Read(dir / "stdout.txt"), Dialogue_To_Echo("err.log"));
  EXPECT_EQ(Read(dir / "err.log"), "earlier\r\n" + same_file);
}

// Real faults end through the clean-up (the partial lines are ended) and
// the report. A stack overflow may be reported by either row of the table:
// Windows raises its own code for it, and an access violation in the
// stack's guard reads the same.
TEST(Faults, EndInTheCleanUpAndTheReport) {
  struct Case {
    const char* mode;
    std::set<std::string> reports;
  };
  const Case cases[] = {
      {"access", {Report("PROGRAM_ERROR", "EXCEPTION_ACCESS_VIOLATION")}},
      {"divide", {Report("CONSTRAINT_ERROR", "EXCEPTION_INT_DIVIDE_BY_ZERO")}},
      {"recursion",
       {Report("STORAGE_ERROR", "EXCEPTION_STACK_OVERFLOW"),
        Report("STORAGE_ERROR", "stack overflow (or erroneous memory access)")}},
  };
  for (const Case& c : cases) {
    Scratch dir;
    const Result result = Run_In(dir, test_support::Fault_Probe_Path(), "", c.mode);
    EXPECT_EQ(result.status, 1) << c.mode;
    EXPECT_EQ(c.reports.count(result.err), 1u) << c.mode << ": " << result.err;
    EXPECT_EQ(result.out, "x\r\n") << c.mode;
    EXPECT_EQ(Read(dir / "probe.txt"), "partial\r\n") << c.mode;
  }
}

// A fault that strikes while the C library's lock on a stream is held
// leaves a clean-up that cannot close that stream: the run still ends,
// within its bound, with exit status 1.
TEST(Faults, ACleanUpThatCannotFinishIsBounded) {
  Scratch dir;
  const ULONGLONG started = GetTickCount64();
  const Result result = Run_In(dir, test_support::Fault_Probe_Path(), "", "locked");
  EXPECT_EQ(result.status, 1);
  EXPECT_LT(GetTickCount64() - started, 30'000u);
  EXPECT_EQ(result.err, "");
}

TEST(MemoryBudget, TooSmallToStart) {
  Scratch dir;
  _putenv_s("VESK_MEMORY_LIMIT", "10");
  const Result result = Run_In(dir, test_support::Squares_Binary_Path(), "nums.txt\r\nsq.txt\r\n");
  _putenv_s("VESK_MEMORY_LIMIT", "");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, Report("STORAGE_ERROR", "heap memory limit exceeded"));
  EXPECT_EQ(result.out, "");
}

}  // namespace
