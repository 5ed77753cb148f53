// Runs of separators on their own: how a run before a token is told and
// counted, against Get of one character's rule byte by byte, for every
// kind of run (the two-byte ones, runs with line marks anywhere, a run
// that fills all sixteen bytes), into the running counters and into a
// record's own, held at their top.
#include "textio/separators.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace textio;

struct Model {
  std::uint64_t line;
  std::uint64_t col;
};

// Get of one character's count: a blank or tab is a column, a line mark
// a line and column 1.
Model Counted_Byte_By_Byte(const std::string& run, Model at) {
  for (const char c : run) {
    if (c == '\n') {
      ++at.line;
      at.col = 1;
    } else {
      ++at.col;
    }
  }
  return at;
}

TEST(Separators, RunsToldAndCountedAsByteByByte) {
  const std::string runs[] = {"\n",
                              " ",
                              "\t",
                              "  ",
                              "\n\n",
                              " \n",
                              "\n ",
                              "\t \n\t",
                              "\n\n\n \t ",
                              "               ",
                              "\n \n \n \n \n \n \n ",
                              std::string(16, ' '),
                              std::string(16, '\n'),
                              std::string(7, ' ') + "\n" + std::string(8, '\t')};
  for (const std::string& run : runs) {
    char bytes[40];
    std::memset(bytes, 'x', sizeof bytes);
    std::memcpy(bytes, run.data(), run.size());
    bytes[run.size()] = '7';
    const std::size_t told = run.size() < 16 ? run.size() : 16;
    const Model start{4, 9};
    // The running counters.
    Counters running{1, start.line, start.col};
    const int length = With_Separators_At(bytes, [&](const Separator_Run r) {
      Count_Run(r, 3, running);
      return r.length;
    });
    EXPECT_EQ(static_cast<std::size_t>(length), told) << '"' << run << '"';
    const Model expected = Counted_Byte_By_Byte(run.substr(0, told), start);
    EXPECT_EQ(running.line, expected.line) << '"' << run << '"';
    EXPECT_EQ(running.col, expected.col + 3) << '"' << run << '"';
    // A record's own counters, the same, and held at their top.
    for (const Count top_distance : {Count{1000}, Count{2}, Count{0}}) {
      Text_File file{};
      file.line = Count_Last - top_distance;
      file.col = Count_Last - top_distance;
      Record_Counters record{file};
      With_Separators_At(bytes, [&](const Separator_Run r) {
        Count_Run(r, 3, record);
        return 0;
      });
      const Model held =
          Counted_Byte_By_Byte(run.substr(0, told), {static_cast<std::uint64_t>(Count_Last - top_distance),
                                                     static_cast<std::uint64_t>(Count_Last - top_distance)});
      EXPECT_EQ(file.line, Held(held.line)) << '"' << run << '"' << top_distance;
      EXPECT_EQ(file.col, Held(held.col + 3)) << '"' << run << '"' << top_distance;
    }
  }
}

}  // namespace
