// The final clean-up: closes every file still open, newest first (the
// standard files last), then deletes the temporary files. It runs once per
// process; a failure inside it ends it at that file and is raised on.
#pragma once

namespace textio {

void Final_Cleanup();

bool Final_Cleanup_Has_Run() noexcept;

// For tests that bring the layer up more than once in one process.
void Reset_Final_Cleanup_For_Testing() noexcept;

}  // namespace textio
