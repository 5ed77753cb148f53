// The memory budget: how VESK_MEMORY_LIMIT is read, and the four rules of
// an allocation.
#include "textio/memory_budget.hpp"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <climits>

#include "layer_fixture.hpp"
#include "run_program.hpp"
#include "textio/close.hpp"
#include "textio/failure.hpp"
#include "textio/memory_budget_internal.hpp"
#include "textio/open_create.hpp"
#include "textio/put.hpp"
#include "textio/set_buffer_size.hpp"

namespace {

using namespace textio;
using layer_test::Failure_Text;
using layer_test::Raised;
using test_support::Read_File;
using test_support::Scratch_Dir;

TEST(MemoryBudget, SettingIsReadLikeAtoiAndHeldWithinTheBudgetRange) {
  struct Case {
    const char* setting;
    std::int32_t kib;
    std::uint32_t budget;
  };
  const Case cases[] = {
      {"0", 0, 4096},
      {"10", 10, 14336},
      {"  +12kb", 12, 12 * 1024 + 4096},
      {"abc", 0, 4096},
      {"", 0, 4096},
      {"-0", 0, 4096},
      {"4194299", 4194299, 4294966272u},   // the largest that fits
      {"4194300", 4194300, 0xFFFF'FFFFu},  // 2^32 would wrap to 0
      {"8388608", 8388608, 0xFFFF'FFFFu},
      {"99999999999999", INT_MAX, 0xFFFF'FFFFu},
      {"\t-4", -4, 0},
      {"-11", -11, 0},
      {"-99999999999999", INT_MIN, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse_Kibibytes(c.setting), c.kib) << c.setting;
    EXPECT_EQ(Budget_From_Setting(c.setting), c.budget) << c.setting;
  }
  EXPECT_EQ(Budget_From_Setting(nullptr), 0xFFFF'FFFFu);
}

[[noreturn, maybe_unused]] void Allocate_Under_Address_Space_Limit() {
  const rlimit limit{256u << 20, 256u << 20};
  setrlimit(RLIMIT_AS, &limit);
  const std::string raised = Raised([] { Allocate(1u << 30); });
  std::exit(raised == Failure_Text(Error_Kind::STORAGE_ERROR, "heap exhausted") ? 0 : 1);
}

class Budget : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("VESK_MEMORY_LIMIT");
    Reset_Budget();
  }
  static void Limit(const char* kib) {
    setenv("VESK_MEMORY_LIMIT", kib, 1);
    Reset_Budget();
  }
};

TEST_F(Budget, RequestsAreRefusedWhenTheReserveWouldNotRemain) {
  Limit("2");  // 2048 + 4096 bytes
  const std::string exceeded = Failure_Text(Error_Kind::STORAGE_ERROR, "heap memory limit exceeded");
  EXPECT_EQ(Raised([] { Allocate(2048); }), exceeded);  // 2048 + 4096 is not below 6144
  void* block = Allocate(1000);
  const std::uint32_t after = Remaining_Budget();
  EXPECT_EQ(after, 6144u - malloc_usable_size(block));
  EXPECT_EQ(Raised([] { Allocate(1100); }), exceeded);
  Release(block);
  EXPECT_EQ(Remaining_Budget(), 6144u);
  void* zero = Allocate(0);  // counts as one byte
  EXPECT_NE(zero, nullptr);
  Release(zero);
}

// A block may be given with more usable room than asked for (on some hosts
// a block served by its own mapping is rounded up to whole pages): it is
// charged at that size, refused when that passes what is left, and the
// budget never wraps around. On this C library the room is at most a few
// bytes more, and the block fits.
TEST_F(Budget, ABlockIsChargedAtItsUsableSizeWithoutWrapping) {
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);  // a block this large gets its own mapping
  Limit("256");                           // 262144 + 4096 bytes
  void* small = Allocate(20);
  const std::uint32_t left = Remaining_Budget();
  const std::size_t request = left - 4097;  // the request and the reserve just fit
  void* big = nullptr;
  const std::string raised = Raised([&] { big = Allocate(request); });
  if (big == nullptr) {
    EXPECT_EQ(raised, Failure_Text(Error_Kind::STORAGE_ERROR, "heap memory limit exceeded"));
    EXPECT_EQ(Remaining_Budget(), left);
  } else {
    EXPECT_LT(Remaining_Budget(), left);
    Release(big);
  }
  Release(small);
}

// A block the program can do without is refused quietly, under the same
// rules, and the budget is left as it was; a file denied its large buffer
// that way keeps the host's and writes as before.
TEST_F(Budget, ABlockThatCanBeDoneWithoutIsRefusedQuietly) {
  Limit("2");  // 2048 + 4096 bytes
  EXPECT_EQ(Allocate_If_Possible(2048), nullptr);
  EXPECT_EQ(Allocate_If_Possible(0xFFFF'FFFFu), nullptr);
  EXPECT_EQ(Remaining_Budget(), 6144u);
  void* block = Allocate_If_Possible(1000);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Remaining_Budget(), 6144u - malloc_usable_size(block));
  Release(block);

  Limit("100");
  Scratch_Dir dir;
  File_Handle file = nullptr;
  Create(file, File_Mode::Out_File, dir / "out.txt");
  const std::uint32_t before = Remaining_Budget();
  Set_Buffer_Size(file, 128 * 1024);
  EXPECT_EQ(file->given_buffer, nullptr);
  EXPECT_EQ(Remaining_Budget(), before);
  Put_Line(file, "row");
  Close(file);
  EXPECT_EQ(Read_File(dir / "out.txt"), "row\n");
}

TEST_F(Budget, ObjectTooLargeComesFirst) {
  Limit("0");
  EXPECT_EQ(Raised([] { Allocate(0xFFFF'FFFFu); }), Failure_Text(Error_Kind::STORAGE_ERROR, "object too large"));
  EXPECT_EQ(Raised([] { Allocate(1); }), Failure_Text(Error_Kind::STORAGE_ERROR, "heap memory limit exceeded"));
}

TEST_F(Budget, HostWithoutMemoryIsHeapExhausted) {
  SKIP_UNDER_EMULATION("an address-space limit for the program alone");
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator does not fail under an address-space limit";
#else
  EXPECT_EXIT(Allocate_Under_Address_Space_Limit(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
