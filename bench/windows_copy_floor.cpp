// The copy floor of the Windows program: what any Windows program pays to
// read the input and write the table's bytes, with nothing computed. It
// takes the dialogue's two answers on standard input, as squares.exe does,
// reads the input in 128 KiB ReadFile calls, then copies the expected table
// (the file named by its one argument) to the output in 128 KiB WriteFile
// calls. Built with the same cross compiler as squares.exe by
// bench/copy_floor.py, and run under the same emulator, so that the ratio
// between the two compares two Windows programs. Not a program to use.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD Block = 128 * 1024;
char block[Block];

// One answer of the dialogue, without its line end.
bool Answer(char* name, int capacity) {
  if (std::fgets(name, capacity, stdin) == nullptr) return false;
  name[std::strcspn(name, "\r\n")] = '\0';
  return true;
}

// Reads the whole file, a block at a time; returns the handle's end.
bool Read_All(HANDLE file) {
  DWORD got = 0;
  do {
    if (!ReadFile(file, block, Block, &got, nullptr)) return false;
  } while (got == Block);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  char input_name[MAX_PATH + 2];
  char output_name[MAX_PATH + 2];
  if (argc != 2 || !Answer(input_name, sizeof input_name) || !Answer(output_name, sizeof output_name)) return 2;
  const HANDLE input =
      CreateFileA(input_name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE expected =
      CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE output =
      CreateFileA(output_name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (input == INVALID_HANDLE_VALUE || expected == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) return 1;
  if (!Read_All(input)) return 1;
  for (DWORD got = Block; got == Block;) {
    if (!ReadFile(expected, block, Block, &got, nullptr)) return 1;
    DWORD written = 0;
    if (got > 0 && (!WriteFile(output, block, got, &written, nullptr) || written != got)) return 1;
  }
  CloseHandle(input);
  CloseHandle(expected);
  return CloseHandle(output) ? 0 : 1;
}
