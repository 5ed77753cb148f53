// The view of the Windows C library's stream buffer, tried the way the
// Linux suite tries the GNU one: numbers read through a number reader and
// through the one-step call against the same file read step by step, and
// rows written through a row writer and Put_Row against the three calls on
// an unbuffered stream, with the buffer's edge at every offset near the
// pieces. The files are text files: CR LF on disk, single line marks in
// the buffer. Step by step here is a buffer of two bytes, where hardly any
// shortcut can apply: this C library takes no byte back on an unbuffered
// stream once a byte was read from it without a lock (under Wine its count
// is left at -1), and the layer never reads an unbuffered file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "number_transcript.hpp"
#include "one_call_wrappers.hpp"
#include "textio/byte_stream.hpp"
#include "textio/close.hpp"
#include "textio/open_create.hpp"
#include "textio/put.hpp"
#include "textio/put_integer.hpp"
#include "textio/put_row.hpp"
#include "textio/row_writer.hpp"
#include "textio/set_buffer_size.hpp"
#include "textio/standard_files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace textio;
using test_support::Number_Reading;
using test_support::Number_Transcript;
using test_support::Put_Row;

// A directory of this process's own (CTest runs the tests side by side),
// gone when the process ends.
struct Work_Directory {
  fs::path path;
  Work_Directory()
      : path(fs::temp_directory_path() / ("squares-stream-view-" + std::to_string(GetCurrentProcessId()))) {
    Start_Standard_Files();
    fs::create_directories(path);
  }
  ~Work_Directory() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const fs::path& Work_Dir() {
  static const Work_Directory dir;
  return dir.path;
}

std::string Read_Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every number of `text`, written as a text file, read one way: on a
// buffer of two bytes (step by step) or with the usual buffer.
std::string Transcript(const std::string& text, bool step_by_step, Number_Reading reading) {
  const fs::path path = Work_Dir() / "numbers.txt";
  {
    std::ofstream out(path);  // text mode: each line mark becomes CR LF
    out << text;
  }
  File_Handle file = nullptr;
  Open(file, File_Mode::In_File, path.string());
  char tiny_buffer[2];
  if (step_by_step) std::setvbuf(file->stream, tiny_buffer, _IOFBF, sizeof tiny_buffer);
  const std::string transcript = Number_Transcript(file, reading);
  Close(file);
  return transcript;
}

void Expect_Same_Reading(const std::string& text, const std::string& what) {
  const std::string step_by_step = Transcript(text, true, Number_Reading::Two_Calls);
  for (const Number_Reading reading :
       {Number_Reading::One_Step, Number_Reading::Through_A_Reader, Number_Reading::Reader_After_End_Of_File})
    EXPECT_EQ(Transcript(text, false, reading), step_by_step) << what << " reading " << static_cast<int>(reading);
}

const char* const Pieces[] = {"7",     "-12",       "+5",  "123456789", "1234567890", "-2147483648",
                              "1_000", "16#FF#",    "1E3", "12abc",     "2147483648", "46340",
                              "1_2_3", "-16#b_5e#", "x",   "9#",        "1__0",       "3E+"};

TEST(StreamView, ReadingTheSameWhateverTheBufferHolds) {
  // The separators, and a lone CR and a control byte, which are none.
  const char* const separators[] = {" ", "\n", "\n\n", "\t", " \t ", "\n\f", "                  \t\n", " \r ", "\x0B"};
  std::mt19937 rng(5);
  std::string text;
  for (int k = 0; k < 3000; ++k) {
    text += Pieces[rng() % std::size(Pieces)];
    text += separators[rng() % std::size(separators)];
  }
  Expect_Same_Reading(text, "random pieces");
}

// Each piece twice, after filler that puts it across the end of the C
// library's first 4096-byte read at each offset (the filler's line marks
// are two bytes on disk, one in the buffer).
TEST(StreamView, ReadingTheSameAcrossTheBufferEdge) {
  constexpr std::size_t Edge = 4096;
  for (const std::string piece : Pieces) {
    for (std::size_t offset = 1; offset <= piece.size() + 3; ++offset) {
      std::string text;
      std::size_t on_disk = 0;
      while (on_disk + 9 < Edge - offset) {
        text += "1234567\n";
        on_disk += 9;
      }
      text += std::string(Edge - offset - on_disk, ' ');
      text += piece + "\n" + piece + "\n";
      Expect_Same_Reading(text, piece + " at " + std::to_string(offset));
    }
  }
}

// A regular file that is read is binary, the layer reading its line ends
// back (a stream in text mode for anything else): byte for byte what the
// C library's text mode reads from the same file, and then the end-of-file
// mark that text mode stopped at before the file's last byte, once. Files
// of lines with CRs, line feeds and marks anywhere, read through the
// stream's own buffer, buffers of two and three bytes (a block end at
// nearly every byte) and the 128 KiB one the table is given.
std::string Read_As_Host_Text(const fs::path& path, const std::string& bytes) {
  std::FILE* const stream = std::fopen(path.string().c_str(), "rt");
  std::string text;
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text += static_cast<char>(c);
  std::fclose(stream);
  const std::size_t mark = bytes.find('\x1A');
  if (mark != std::string::npos && mark + 1 < bytes.size()) text += '\x1A';
  return text;
}

std::string Read_Through_The_Layer(const fs::path& path, std::size_t buffer_size) {
  File_Handle file = nullptr;
  Open(file, File_Mode::In_File, path.string());
  EXPECT_TRUE(file->own_line_ends);
  char small_buffer[3];
  if (buffer_size <= sizeof small_buffer) {
    std::setvbuf(file->stream, small_buffer, _IOFBF, buffer_size);
  } else if (buffer_size != BUFSIZ) {
    Set_Buffer_Size(file, buffer_size);
    EXPECT_NE(file->given_buffer, nullptr);
  }
  std::string text;
  for (int c = Getc(file, Text_Read_Messages); c != End_Of_Input; c = Getc(file, Text_Read_Messages)) {
    text += static_cast<char>(c);
  }
  EXPECT_EQ(Getc(file, Text_Read_Messages), End_Of_Input);
  Close(file);
  return text;
}

TEST(StreamView, ARegularFileReadsAsTheHostsTextMode) {
  std::mt19937 rng(48);
  const char* const strays[] = {"\r", "\n", "\x1A", "\r\r\n", " \r ", "\n\r"};
  for (int round = 0; round < 60; ++round) {
    const std::size_t length = round < 40 ? rng() % 40 : 9000 + rng() % 140000;
    const auto stray_chance = round % 3 == 0 ? 0 : 1 + rng() % (round < 40 ? 4 : 3000);
    std::string bytes;
    while (bytes.size() < length) {
      if (stray_chance != 0 && rng() % stray_chance == 0) {
        bytes += strays[rng() % std::size(strays)];
      } else {
        bytes += std::to_string(rng() % 100000) + "\r\n";
      }
    }
    bytes.resize(length);
    if (round % 4 == 1) bytes += '\x1A';  // the old end-of-file mark, last
    const fs::path path = Work_Dir() / "text.txt";
    {
      std::ofstream out(path, std::ios::binary);
      out << bytes;
    }
    const std::string host = Read_As_Host_Text(path, bytes);
    for (const std::size_t buffer_size :
         {std::size_t{2}, std::size_t{3}, std::size_t{BUFSIZ}, std::size_t{128 << 10}}) {
      if (length > 20000 && buffer_size < 4) continue;  // slow under the emulator, and nothing more to see
      EXPECT_EQ(Read_Through_The_Layer(path, buffer_size), host)
          << "round " << round << ", a buffer of " << buffer_size;
    }
  }
}

// The rows of every kind the table writes, and fields that grow, through a
// row writer and through Put_Row on buffered files, against the three
// calls on an unbuffered one, with the rows crossing the buffer's edge:
// the C library's own buffer, and one of 128 KiB given by Set_Buffer_Size.
TEST(StreamView, WritingTheSameAsTheThreeCalls) {
  struct Row {
    Integer first;
    Field first_width;
    Integer second;
    Field second_width;
  };
  // The last two fill the view's block of 32 bytes with their CR LF
  // exactly (15 + 15 + 2), and pass it by one (15 + 16 + 2).
  const Row rows[] = {{7, 6, 49, 12},
                      {-46340, 6, 2147395600, 12},
                      {0, 6, 0, 12},
                      {123456, 6, -1, 12},
                      {-2147483648, 6, 5, 12},
                      {1, 1, 2, 1},
                      {-2147483647, 15, 2147483647, 15},
                      {-2147483647, 15, 2147483647, 16}};
  enum class Writing { Three_Calls, Put_Row, Through_A_Writer };
  for (const std::size_t edge : {std::size_t{4096}, std::size_t{128 * 1024}}) {
    for (std::size_t filled = edge - 80; filled <= edge; filled += 3) {
      std::string outputs[3];
      for (const Writing writing : {Writing::Three_Calls, Writing::Put_Row, Writing::Through_A_Writer}) {
        const fs::path path = Work_Dir() / "rows.txt";
        File_Handle file = nullptr;
        Create(file, File_Mode::Out_File, path.string());
        if (writing == Writing::Three_Calls) {
          std::setvbuf(file->stream, nullptr, _IONBF, 0);
        } else if (edge != 4096) {
          Set_Buffer_Size(file, edge);
          ASSERT_NE(file->given_buffer, nullptr);
        }
        Put_Line(file, std::string(filled, 'a'));
        std::optional<Row_Writer> writer;
        if (writing == Writing::Through_A_Writer) writer.emplace(file);
        for (int k = 0; k < 40; ++k) {
          for (const Row& row : rows) {
            if (writing == Writing::Three_Calls) {
              Put(file, row.first, row.first_width);
              Put(file, row.second, row.second_width);
              New_Line(file);
            } else if (writing == Writing::Put_Row) {
              Put_Row(file, row.first, row.first_width, row.second, row.second_width);
            } else {
              writer->Put_Row(row.first, row.first_width, row.second, row.second_width);
            }
          }
        }
        const std::string where = std::to_string(file->line) + ":" + std::to_string(file->col);
        Close(file);
        outputs[static_cast<int>(writing)] = Read_Bytes(path) + where;
      }
      EXPECT_EQ(outputs[1], outputs[0]) << filled;
      EXPECT_EQ(outputs[2], outputs[0]) << filled;
    }
  }
}

}  // namespace
