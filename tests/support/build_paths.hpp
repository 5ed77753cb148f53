// Where this build put what the tests run and read, and the emulator it
// runs the target's programs with.
#pragma once

namespace test_support {

const char* Squares_Binary_Path();
const char* Fault_Probe_Path();
const char* Manual_Page_Path();
const char* Source_Dir();
// The emulator's command, its words separated by '|'; empty for a native
// build.
const char* Emulator_Command();

}  // namespace test_support
