// The final clean-up: closes every file still open, newest first (the
// standard files last), then deletes the temporary files. It runs once per
// process; a failure inside it ends it at that file and is raised on.
#pragma once

namespace textio {

void Final_Cleanup();

bool Final_Cleanup_Has_Run() noexcept;

}  // namespace textio
