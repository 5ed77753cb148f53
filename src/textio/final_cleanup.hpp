// The final clean-up: closes every file still open, newest first (the
// standard files last), then deletes the temporary files. It runs once per
// process; a failure inside it ends the closing at that file and is raised
// on, after the temporary files have been deleted all the same.
#pragma once

namespace textio {

void Final_Cleanup();

bool Final_Cleanup_Has_Run() noexcept;

}  // namespace textio
