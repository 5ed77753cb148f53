// What only tests need of the final clean-up: running it again in the same
// process, as a fuzz target that plays many runs in one process does.
#pragma once

namespace textio {

void Allow_Final_Cleanup_Again() noexcept;

}  // namespace textio
