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

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "textio/host_names.hpp"

namespace {

namespace fs = std::filesystem;

// A path the host can use: the build gives Unix paths, which Wine shows
// under drive Z:.
std::string Host_Path(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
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
  const Result result = Run_In(dir, SQUARES_EXE, "nums.txt\r\nsq.txt\r\n");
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
  const Result result = Run_In(dir, SQUARES_EXE, "nums.txt\r\nsq.txt\r\n");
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
    const Result result = Run_In(dir, SQUARES_EXE, c.typed);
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
  const Result result = Run_In(dir, SQUARES_EXE, "nums.txt\r\n" + z_name + "\r\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867"));
  EXPECT_EQ(result.out, Dialogue_To_Echo(z_name));
  EXPECT_EQ(Read(dir / "nums.txt"), Input);
}

TEST(Reports, AWordWhereANumberShouldBe) {
  Scratch dir;
  Write(dir / "nums.txt", "3 x\r\n");
  const Result result = Run_In(dir, SQUARES_EXE, "nums.txt\r\nsq.txt\r\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, Report("ORB.IO_EXCEPTIONS.DATA_ERROR", "a-tiinio:69 instantiated at a-inteio:18"));
  EXPECT_EQ(Read(dir / "sq.txt"), Crlf(" Number      Square\n     3           9\n"));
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

// The temporary file is asked for in c:\temp (made here, as a fresh Wine
// prefix has none); the table goes into it and nothing is left there.
std::set<std::string> Temp_Listing() {
  fs::create_directories("c:\\temp");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator("c:\\temp")) names.insert(entry.path().filename().string());
  return names;
}

TEST(TemporaryFile, IsMadeAndGone) {
  const std::set<std::string> before = Temp_Listing();
  Scratch dir;
  Write(dir / "nums.txt", Input);
  const Result result = Run_In(dir, SQUARES_EXE, "nums.txt\r\n\r\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, Complete_Dialogue("nums.txt", ""));
  EXPECT_EQ(Temp_Listing(), before);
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
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process{};
  std::string command = "\"" + Host_Path(SQUARES_EXE) + "\"";
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.path.string().c_str(),
                             &startup, &process));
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

// A file another writer holds (the same lock a run takes) is refused and
// left as it was.
TEST(SecondWriter, IsRefusedAndTheFileLeftWhole) {
  Scratch dir;
  Write(dir / "nums.txt", Input);
  Write(dir / "sq.txt", "someone else's\r\n");
  const HANDLE other = CreateFileA((dir / "sq.txt").string().c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  OVERLAPPED place{};
  place.Offset = 0xFFFF'FFF0u;
  place.OffsetHigh = 0x7FFF'FFFFu;
  ASSERT_TRUE(LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place));
  const Result result = Run_In(dir, SQUARES_EXE, "nums.txt\r\nsq.txt\r\n");
  CloseHandle(other);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, Report("ORB.IO_EXCEPTIONS.USE_ERROR", "s-fileio:867"));
  EXPECT_EQ(Read(dir / "sq.txt"), "someone else's\r\n");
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
    const Result result = Run_In(dir, FAULT_PROBE_EXE, "", c.mode);
    EXPECT_EQ(result.status, 1) << c.mode;
    EXPECT_EQ(c.reports.count(result.err), 1u) << c.mode << ": " << result.err;
    EXPECT_EQ(result.out, "x\r\n") << c.mode;
    EXPECT_EQ(Read(dir / "probe.txt"), "partial\r\n") << c.mode;
  }
}

TEST(MemoryBudget, TooSmallToStart) {
  Scratch dir;
  _putenv_s("VESK_MEMORY_LIMIT", "10");
  const Result result = Run_In(dir, SQUARES_EXE, "nums.txt\r\nsq.txt\r\n");
  _putenv_s("VESK_MEMORY_LIMIT", "");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, Report("STORAGE_ERROR", "heap memory limit exceeded"));
  EXPECT_EQ(result.out, "");
}

}  // namespace
