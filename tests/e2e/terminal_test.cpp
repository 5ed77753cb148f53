// End-to-end under a pseudo-terminal, as a person at a terminal sees it:
// each prompt is shown before anything is typed, and a typed line end is
// enough for the program to go on.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <string>

#include "architecture_calls.hpp"
#include "e2e_helpers.hpp"

namespace {

using namespace e2e;
using test_support::Read_File;
using test_support::Scratch_Dir;
using test_support::Write_File;

// Reads from the terminal until `expected` has been seen or a few seconds
// have passed; returns everything read.
std::string Read_Until(int terminal, std::string& seen, const std::string& expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (seen.find(expected) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char chunk[256];
    const ssize_t got = read(terminal, chunk, sizeof chunk);
    if (got <= 0) break;
    seen.append(chunk, static_cast<std::size_t>(got));
  }
  return seen;
}

TEST(Terminal, PromptsAppearBeforeTypingAndALineEndIsEnough) {
  Scratch_Dir dir;
  Write_File(dir / "nums.txt", "3 4\n5\n");
  int terminal = -1;
  int program_end = -1;
  ASSERT_EQ(openpty(&terminal, &program_end, nullptr, nullptr, nullptr), 0);
  const std::vector<std::string> command = test_support::Command_Line(test_support::Squares_Binary(), {});
  const pid_t child = test_support::Fork_Child();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(terminal);
    if (login_tty(program_end) != 0 || chdir(dir.path().c_str()) != 0) _exit(126);
    test_support::Exec(command);
    _exit(127);
  }
  close(program_end);

  std::string seen;
  Read_Until(terminal, seen, "Enter input file name.");
  ASSERT_EQ(seen, "Enter input file name.");

  ASSERT_EQ(write(terminal, "nums.txt\n", 9), 9);
  Read_Until(terminal, seen, "Enter output file name.");
  // The terminal echoes the typed line; the program then goes on by itself.
  EXPECT_EQ(seen, "Enter input file name.nums.txt\r\n INPUT file successfully opened \r\nEnter output file name.");

  ASSERT_EQ(write(terminal, "sq.txt\n", 7), 7);
  Read_Until(terminal, seen, " output can be found in " + N("sq.txt") + "\r\n");
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(seen.find(" OUTPUT file successfully created  input came from " + N("nums.txt") + "\r\n"),
            std::string::npos);
  EXPECT_EQ(Read_File(dir / "sq.txt"), Heading + "     3           9\n     4          16\n     5          25\n");
}

}  // namespace
