// The top of the run: start-up, the program's body, the final clean-up,
// and, when a failure arrives, the report and exit status 1.
#pragma once

namespace squares {

// Brings the process up, runs `body`, and returns the exit status.
int Run_Program(void (*body)());

}  // namespace squares
