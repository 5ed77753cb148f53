// A block read back as text, against the rule byte by byte: random blocks
// of CR LF lines with lone CRs, line feeds and end-of-file marks among
// them, of every length around the sixteen-byte chunks, and blocks of
// hundreds of lines (where the text falls sixteen bytes and more behind
// and whole chunks are rewritten at once); then the last byte settled by
// the byte that follows the block.
#include "textio/block_as_text.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace textio;

constexpr char Mark = '\x1A';

// The rule a byte at a time.
Block_Text Text_Byte_By_Byte(const std::string& block, std::string& text) {
  text.clear();
  for (std::size_t k = 0; k < block.size(); ++k) {
    const char c = block[k];
    const bool last = k + 1 == block.size();
    if (c == Mark) {
      text += c;
      return {text.size(), !last, last};
    }
    if (c == '\r' && last) {
      text += c;
      return {text.size(), false, true};
    }
    if (c == '\r' && block[k + 1] == '\n') continue;
    text += c;
  }
  return {text.size(), false, false};
}

void Expect_As_Byte_By_Byte(const std::string& block) {
  std::string expected;
  const Block_Text want = Text_Byte_By_Byte(block, expected);
  // The block alone in its memory, where a sanitizer sees any byte read or
  // written past it; then at the start of a larger buffer, as in a
  // stream's, whose bytes past the block must stay as they are.
  for (const std::size_t after : {0, 64}) {
    const std::unique_ptr<char[]> buffer(new char[block.size() + after]);
    std::memcpy(buffer.get(), block.data(), block.size());
    std::memset(buffer.get() + block.size(), '#', after);
    const Block_Text got = Block_As_Text(buffer.get(), block.size());
    ASSERT_EQ(got.length, want.length) << testing::PrintToString(block);
    EXPECT_EQ(std::string(buffer.get(), got.length), expected) << testing::PrintToString(block);
    EXPECT_EQ(got.ends_file, want.ends_file) << testing::PrintToString(block);
    EXPECT_EQ(got.last_byte_open, want.last_byte_open) << testing::PrintToString(block);
    EXPECT_EQ(std::string(buffer.get() + block.size(), after), std::string(after, '#'));
  }
}

TEST(BlockAsText, AsTheRuleByteByByte) {
  const char* const cases[] = {"",
                               "\r",
                               "\n",
                               "\r\n",
                               "\r\r\n",
                               "\n\r",
                               "a\rb",
                               "\x1A",
                               "\x1A\x1A",
                               "\r\x1A",
                               "12\x1A\r\n",
                               "1\r\n2\r\n\r",
                               "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"};
  for (const std::string block : cases) Expect_As_Byte_By_Byte(block);

  // Lines as a Windows editor writes them, now and then a stray byte.
  std::mt19937 rng(48);
  const char* const strays[] = {"\r", "\n", "\x1A", "\r\r", " \r "};
  for (int round = 0; round < 4000; ++round) {
    const std::size_t length = round < 2000 ? rng() % 80 : 200 + rng() % 3000;
    const auto stray_chance = round % 4 == 0 ? 0 : 1 + rng() % 40;
    std::string block;
    while (block.size() < length) {
      if (stray_chance != 0 && rng() % stray_chance == 0) {
        block += strays[rng() % std::size(strays)];
      } else {
        block += std::to_string(static_cast<int>(rng() % 200001) - 100000) + "\r\n";
      }
    }
    block.resize(length);
    Expect_As_Byte_By_Byte(block);
  }
}

TEST(BlockAsText, TheLastByteSettledByTheNext) {
  struct Case {
    const char* block;
    int next_byte;
    std::size_t length;
    bool ends_file;
  };
  const Case cases[] = {
      {"12\r", '\n', 2, false},  // a CR LF split between blocks: the line feed begins the next
      {"12\r", '3', 3, false},   {"12\r", EOF, 3, false},   {"12\r", '\r', 3, false},
      {"12\r", Mark, 3, false},  {"12\x1A", EOF, 2, true},  // the file's last byte: dropped
      {"12\x1A", '\n', 3, true}, {"12\x1A", Mark, 3, true}, {"\r", '\n', 0, false},
  };
  for (const Case& c : cases) {
    std::string block = c.block;
    Block_Text text = Block_As_Text(block.data(), block.size());
    ASSERT_TRUE(text.last_byte_open) << c.block;
    text = Settle_Last_Byte(text, block.data(), c.next_byte);
    EXPECT_FALSE(text.last_byte_open);
    EXPECT_EQ(text.length, c.length) << testing::PrintToString(std::string(c.block)) << " then " << c.next_byte;
    EXPECT_EQ(text.ends_file, c.ends_file) << testing::PrintToString(std::string(c.block)) << " then " << c.next_byte;
  }
  std::string settled = "12\r\n";
  const Block_Text text = Block_As_Text(settled.data(), settled.size());
  EXPECT_EQ(Settle_Last_Byte(text, settled.data(), '\n').length, text.length);
}

}  // namespace
