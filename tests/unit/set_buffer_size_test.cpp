// Set_Buffer_Size: a file given a large buffer reaches the host in whole
// blocks of that size, with the bytes and counters the three calls give
// row by row; where a buffer of its own would change what someone sees,
// a file keeps the host's buffering.
#include "textio/set_buffer_size.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "layer_fixture.hpp"
#include "textio/close.hpp"
#include "textio/number_reader.hpp"
#include "textio/open_create.hpp"
#include "textio/put.hpp"
#include "textio/put_integer.hpp"
#include "textio/row_writer.hpp"
#include "textio/standard_files.hpp"

namespace {

using namespace textio;
using layer_test::Close_Quietly;
using layer_test::Failure_Text;
using layer_test::Raised;
using layer_test::Recorded_Output;
using test_support::Scratch_Dir;
using test_support::Write_File;

constexpr std::size_t Block = 128 * 1024;

// Random rows of every length the writer meets (widths that fit and
// fields that grow past them), so that rows straddle each block's edge at
// every offset, through a row writer on a stream sized by Set_Buffer_Size
// and by the three calls on an unbuffered one.
TEST(SetBufferSize, RowsReachTheHostInWholeBlocksAsTheThreeCallsWriteThem) {
  Recorded_Output through_writer;
  Recorded_Output three_calls;
  Set_Buffer_Size(through_writer.file, Block);
  ASSERT_NE(through_writer.record.given_buffer, nullptr);
  Put_Line(through_writer.file, " Number      Square");
  Put_Line(three_calls.file, " Number      Square");
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> digits(0, 10);
  std::uniform_int_distribution<int> width(0, 14);
  const auto number = [&] {
    const auto magnitude = static_cast<std::int64_t>(random() % 2147483648u);
    std::int64_t scale = 1;
    for (int k = digits(random); k > 0; --k) scale *= 10;
    const std::int64_t value = magnitude % scale;
    return static_cast<Integer>(random() % 2 == 0 ? value : -value);
  };
  {
    Row_Writer writer(through_writer.file);
    for (int k = 0; k < 60'000; ++k) {
      const bool table_widths = k % 3 != 0;
      const Integer first = number();
      const Integer second = number();
      const Field first_width = table_widths ? 6 : width(random);
      const Field second_width = table_widths ? 12 : width(random);
      writer.Put_Row(first, first_width, second, second_width);
      Put(three_calls.file, first, first_width);
      Put(three_calls.file, second, second_width);
      New_Line(three_calls.file);
    }
  }
  EXPECT_EQ(through_writer.record.line, three_calls.record.line);
  EXPECT_EQ(through_writer.record.col, three_calls.record.col);
  const std::size_t written_before_the_end = through_writer.All().size();
  std::fflush(through_writer.record.stream);
  EXPECT_EQ(through_writer.All(), three_calls.All());
  const auto& writes = through_writer.writes;
  ASSERT_GE(writes.size(), 5u);
  EXPECT_EQ(written_before_the_end, (writes.size() - 1) * Block);
  for (std::size_t k = 0; k + 1 < writes.size(); ++k) EXPECT_EQ(writes[k].size(), Block) << k;
}

// What is refused, and where the host's buffering stays: no buffer is
// given, and nothing else changes.
TEST(SetBufferSize, FilesThatKeepTheHostsBuffering) {
  File_Handle not_open = nullptr;
  EXPECT_EQ(Raised([&] { Set_Buffer_Size(not_open, Block); }), Failure_Text(Error_Kind::STATUS_ERROR, "s-fileio:187"));

  Scratch_Dir dir;
  // A pipe being read keeps the host's buffer, so its bytes are read as
  // they arrive (a regular file being read takes the buffer: see below).
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  const int writer_end = open((dir / "fifo").c_str(), O_RDWR);
  ASSERT_GE(writer_end, 0);
  File_Handle piped = nullptr;
  Open(piped, File_Mode::In_File, (dir / "fifo"));
  Set_Buffer_Size(piped, Block);
  EXPECT_EQ(piped->given_buffer, nullptr);
  Close_Quietly(piped);
  close(writer_end);

  Set_Buffer_Size(Standard_Output(), Block);
  EXPECT_EQ(Standard_Output()->given_buffer, nullptr);

  File_Handle small = nullptr;
  Create(small, File_Mode::Out_File, (dir / "small.txt"));
  Set_Buffer_Size(small, BUFSIZ);
  EXPECT_EQ(small->given_buffer, nullptr);
  Close_Quietly(small);

  File_Handle shared = nullptr;
  Create(shared, File_Mode::Out_File, (dir / "shared.txt"), "shared=yes");
  Set_Buffer_Size(shared, Block);
  EXPECT_EQ(shared->given_buffer, nullptr);
  Close_Quietly(shared);

  int terminal = -1;
  int other_end = -1;
  if (openpty(&terminal, &other_end, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminal here";
  for (const File_Mode mode : {File_Mode::Out_File, File_Mode::In_File}) {
    File_Handle on_terminal = nullptr;
    if (mode == File_Mode::In_File) {
      Open(on_terminal, mode, ttyname(other_end));
    } else {
      Create(on_terminal, mode, ttyname(other_end));
    }
    Set_Buffer_Size(on_terminal, Block);
    EXPECT_EQ(on_terminal->given_buffer, nullptr);
    Close_Quietly(on_terminal);
  }
  close(other_end);
  close(terminal);
}

// A regular file being read takes the buffer; the numbers and counters
// read through it, across every block's edge, are what the host's buffer
// gives.
TEST(SetBufferSize, ARegularInputReadsAsWithTheHostsBuffer) {
  Scratch_Dir dir;
  std::string numbers;
  for (int k = 0; k < 60'000; ++k) numbers += std::to_string(k * 7 - 100'000) + (k % 5 == 4 ? "\n" : " \t ");
  Write_File(dir / "in.txt", numbers);
  const auto read_all = [&](bool given) {
    File_Handle input = nullptr;
    Open(input, File_Mode::In_File, (dir / "in.txt"));
    if (given) {
      Set_Buffer_Size(input, Block);
      EXPECT_NE(input->given_buffer, nullptr);
      EXPECT_EQ(input->given_buffer_size, Block);
    }
    std::vector<Integer> items;
    {
      Number_Reader reader(input);
      Integer item = 0;
      while (reader.Get_Unless_End_Of_File(item)) items.push_back(item);
    }
    items.push_back(static_cast<Integer>(input->line));
    items.push_back(static_cast<Integer>(input->col));
    Close_Quietly(input);
    return items;
  };
  EXPECT_EQ(read_all(true), read_all(false));
}

}  // namespace
