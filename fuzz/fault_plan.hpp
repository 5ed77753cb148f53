// A fault plan for the second fuzz target: which call where the program
// meets the host fails, at which count, with which error. In the fuzz
// build (and its replay in the tests) the C library's calls that the
// layer makes are wrapped at link time (-Wl,--wrap), and its streams are
// made over the plan's own read, write and close; the program itself is
// not changed, and the release build has none of this.
#pragma once

#include <cstdint>

namespace fault_plan {

enum class Operation : std::uint8_t {
  Read,      // a read of a file the layer opened
  Write,     // a write of one
  Open,      // open, also of the temporary file
  Close,     // the close of a stream's descriptor, or of a bare descriptor
  Status,    // fstat, and fstatat on a name
  Lock,      // flock, or a record lock through fcntl
  Truncate,  // ftruncate: emptying the output
  Unlink,    // unlink
  Stream,    // fdopen: the stream over a descriptor
  Allocate,  // malloc, under the layer's budgeted allocator
  Name,      // linkat: giving a file made without a name its name
  None,
};
inline constexpr int Operation_Count = static_cast<int>(Operation::None);

struct Fault {
  Operation operation = Operation::None;
  int count = 0;          // the count-th call of the operation fails (from 1)
  bool for_ever = false;  // and every one after it
  int error = 0;          // the errno it fails with
};

// Up to two faults; whether the file system can make files without a
// name (when it cannot, the temporary file is made the named way); and
// whether the C library's close of a stream reports success whatever its
// own last write did, as one host's does, so that only a layer that
// checks the flush itself can know.
struct Plan {
  Fault faults[2];
  bool no_unnamed_files = false;
  bool lying_close = false;
};

// Arms the plan (counts start again from zero) or, with None, disarms it.
void Arm(const Plan& plan) noexcept;

// Whether a planned fault was reached in the run since Arm.
bool Reached() noexcept;

// Whether a planned fault failed the making of a file without a name since
// Arm: where that was the output, it was then made under its name.
bool Unnamed_Make_Failed() noexcept;

// From here on, the calls are the final clean-up's.
void Enter_Cleanup() noexcept;

// Whether the final clean-up's unlink of `name` failed in the run since
// Arm: the one excuse for a temporary file left behind under it.
bool Cleanup_Unlink_Failed(const char* name) noexcept;

// The errors a host can really give each operation; `choice` picks one.
int Error_For(Operation operation, unsigned choice) noexcept;

}  // namespace fault_plan
