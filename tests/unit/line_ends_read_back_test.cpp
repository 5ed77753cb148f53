// A file whose line ends the layer reads back, as on a host that stores
// them as CR LF, tried here on this host's stream buffer (under the
// sanitizers too): its numbers, counters and failures are those of the
// same text stored with line feeds alone, whatever the buffer's size and
// wherever a block ends, through every way of reading numbers; and a
// failed look at the byte after a block is a device error. A file is read
// so only where the layer sees the stream's buffer; a build that does not
// (the portable one) skips these.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "layer_fixture.hpp"
#include "number_transcript.hpp"
#include "textio/byte_stream.hpp"
#include "textio/close.hpp"
#include "textio/open_create.hpp"
#include "textio/set_buffer_size.hpp"
#include "textio/stream_buffer.hpp"

namespace {

using namespace textio;
using layer_test::Failure_Text;
using layer_test::Raised;
using test_support::Number_Reading;
using test_support::Number_Transcript;
using test_support::Scratch_Dir;

// The text a file's bytes read as, by the rule a byte at a time.
std::string Text_Of(const std::string& bytes) {
  std::string text;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (bytes[k] == '\x1A') {
      if (k + 1 < bytes.size()) text += '\x1A';
      break;
    }
    if (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') continue;
    text += bytes[k];
  }
  return text;
}

// The file, opened as a host that stores CR LF opens it, with a buffer of
// `buffer_size` bytes (0: the C library's own).
File_Handle Open_Reading_Back(const Scratch_Dir& dir, const std::string& bytes, std::size_t buffer_size,
                              std::string& small_buffer) {
  File_Handle file = layer_test::Open_Regular(dir, bytes);
  file->own_line_ends = true;
  if (buffer_size > BUFSIZ) {
    Set_Buffer_Size(file, buffer_size);
  } else if (buffer_size != 0) {
    small_buffer.assign(buffer_size, '\0');
    std::setvbuf(file->stream, small_buffer.data(), _IOFBF, buffer_size);
  }
  return file;
}

TEST(LineEndsReadBack, AsTheTextWithLineFeedsAlone) {
  if (!Stream_Buffer::Sees_Buffer) GTEST_SKIP() << "the stream's buffer is not seen in this build";
  std::mt19937 rng(1818);
  const char* const pieces[] = {"7", "-12", "1_000", "16#FF#", "x", "2147483648", "46340", "+5"};
  const char* const separators[] = {"\r\n", "\r\n", " ", "\r\n\r\n", "\t", "\r\n\f", "\r", "\n", " \r ", "\x1A"};
  for (int round = 0; round < 40; ++round) {
    std::string bytes;
    const int count = round < 30 ? 1 + static_cast<int>(rng() % 12) : 3000;
    for (int k = 0; k < count; ++k) {
      bytes += pieces[rng() % std::size(pieces)];
      // Mostly line ends; now and then anything, a stray end-of-file mark
      // among them.
      bytes += rng() % 8 == 0 ? separators[rng() % std::size(separators)] : "\r\n";
    }
    if (round % 5 == 1) bytes += '\x1A';
    Scratch_Dir dir;
    File_Handle plain = layer_test::Open_Regular(dir, Text_Of(bytes));
    const std::string expected = Number_Transcript(plain, Number_Reading::Two_Calls);
    layer_test::Close_Quietly(plain);
    for (const std::size_t buffer_size :
         {std::size_t{2}, std::size_t{3}, std::size_t{17}, std::size_t{0}, std::size_t{128 << 10}}) {
      for (const Number_Reading reading : {Number_Reading::Two_Calls, Number_Reading::Through_A_Reader}) {
        std::string small_buffer;
        File_Handle file = Open_Reading_Back(dir, bytes, buffer_size, small_buffer);
        EXPECT_EQ(Number_Transcript(file, reading), expected)
            << testing::PrintToString(bytes) << " with a buffer of " << buffer_size;
        layer_test::Close_Quietly(file);
      }
    }
  }
}

// Files opened "shared" read one stream: the mark ends it for both, and
// no byte after it is read by either.
TEST(LineEndsReadBack, AStrayMarkEndsTheStreamForEveryFileSharingIt) {
  if (!Stream_Buffer::Sees_Buffer) GTEST_SKIP() << "the stream's buffer is not seen in this build";
  Scratch_Dir dir;
  test_support::Write_File(dir / "in",
                           "1\x1A"
                           "2\r\n3\r\n");
  File_Handle first = nullptr;
  File_Handle second = nullptr;
  Open(first, File_Mode::In_File, dir / "in", "shared=yes");
  Open(second, File_Mode::In_File, dir / "in", "shared=yes");
  first->own_line_ends = second->own_line_ends = true;
  char small_buffer[4];  // blocks of four bytes: the file goes on after the first
  std::setvbuf(first->stream, small_buffer, _IOFBF, sizeof small_buffer);
  EXPECT_EQ(Getc(first, Text_Read_Messages), '1');
  EXPECT_EQ(Getc(first, Text_Read_Messages), '\x1A');
  EXPECT_EQ(Getc(second, Text_Read_Messages), End_Of_Input);
  EXPECT_EQ(Getc(first, Text_Read_Messages), End_Of_Input);
  layer_test::Close_Quietly(second);
  layer_test::Close_Quietly(first);
}

TEST(LineEndsReadBack, AFailedLookAtTheNextByteIsADeviceError) {
  if (!Stream_Buffer::Sees_Buffer) GTEST_SKIP() << "the stream's buffer is not seen in this build";
  // A pipe has no position to read at, and its block ends at a CR: the
  // block is rewritten when it is read, before its first byte is taken.
  for (const Read_Messages* messages : {&Text_Read_Messages, &Number_Read_Messages}) {
    File_Handle file = layer_test::Open_Pipe("12\r");
    file->own_line_ends = true;
    const Failure_Message& read_failed = messages->read_failed;
    EXPECT_EQ(Raised([&] { Getc(file, *messages); }), Failure_Text(read_failed.kind, std::string(read_failed.text)));
    layer_test::Close_Quietly(file);
  }
}

}  // namespace
