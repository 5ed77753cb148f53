// The floor the benchmarks set squares beside: the same dialogue on
// standard input and the same table for inputs of plain decimal numbers
// separated by blanks, tabs and line ends, written by hand with none of
// the text layer's rules (no counters, no end-of-file rule, no other number
// syntax, no checks beyond what the table needs): the input read in
// 256 KiB blocks, numbers parsed by hand, rows built two digits at a time
// into a 64 KiB output block. Built with the project's flags, on the same
// C library; its run on an empty input is the start-up floor. Not a
// program to use: anything but plain decimals gives a wrong table.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t In_Block = 256 * 1024;
constexpr std::size_t Out_Block = 64 * 1024;
char in_block[In_Block];
char out_block[Out_Block + 64];
std::size_t out_used = 0;

constexpr char Pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void Flush(int fd) {
  for (std::size_t done = 0; done < out_used;) {
    const ssize_t n = write(fd, out_block + done, out_used - done);
    if (n <= 0) _exit(1);
    done += static_cast<std::size_t>(n);
  }
  out_used = 0;
}

// The field, right-justified to end at `end`, over blanks.
void Field(char* end, std::int64_t value) {
  std::uint64_t magnitude = value < 0 ? static_cast<std::uint64_t>(-value) : static_cast<std::uint64_t>(value);
  do {
    if (magnitude >= 10) {
      end -= 2;
      std::memcpy(end, Pairs + 2 * (magnitude % 100), 2);
      if (magnitude < 100) break;
      magnitude /= 100;
    } else {
      *--end = static_cast<char>('0' + magnitude);
      break;
    }
  } while (magnitude != 0);
  if (value < 0) *--end = '-';
}

void Row(int fd, std::int64_t number) {
  if (out_used + 19 > Out_Block) Flush(fd);
  char* row = out_block + out_used;
  std::memset(row, ' ', 18);
  Field(row + 6, number);
  Field(row + 18, number * number);
  row[18] = '\n';
  out_used += 19;
}

// A line of standard input, without its line end.
bool Read_Name(char* name, std::size_t size) {
  if (std::fgets(name, static_cast<int>(size), stdin) == nullptr) return false;
  name[std::strcspn(name, "\n")] = '\0';
  return true;
}

}  // namespace

int main() {
  char input_name[4096];
  char output_name[4096];
  std::fputs("Enter input file name.", stdout);
  if (!Read_Name(input_name, sizeof input_name)) return 1;
  const int in = open(input_name, O_RDONLY);
  if (in < 0) return 1;
  std::puts(" INPUT file successfully opened");
  std::fputs("Enter output file name.", stdout);
  if (!Read_Name(output_name, sizeof output_name)) return 1;
  const int out = open(output_name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) return 1;
  std::puts(" OUTPUT file successfully opened");
  std::fflush(stdout);
  std::memcpy(out_block, " Number      Square\n", 20);
  out_used = 20;

  std::int64_t value = 0;
  bool negative = false;
  bool in_number = false;
  for (;;) {
    const ssize_t got = read(in, in_block, In_Block);
    if (got < 0) return 1;
    if (got == 0) break;
    for (const char* p = in_block; p != in_block + got; ++p) {
      const char c = *p;
      if (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        in_number = true;
      } else if (c == '-') {
        negative = true;
      } else if (in_number) {
        Row(out, negative ? -value : value);
        value = 0;
        negative = false;
        in_number = false;
      }
    }
  }
  if (in_number) Row(out, negative ? -value : value);
  Flush(out);
  close(in);
  return close(out) == 0 ? 0 : 1;
}
