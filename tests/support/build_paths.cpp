// The build's own paths are compiled into this one small file alone: they
// differ from one checkout to the next, and every other test source then
// stays byte for byte the same, so that the compiler cache serves it.
#include "build_paths.hpp"

namespace test_support {

const char* Squares_Binary_Path() { return SQUARES_BINARY_PATH; }
const char* Fault_Probe_Path() { return FAULT_PROBE_PATH; }
const char* Manual_Page_Path() { return MANUAL_PAGE; }
const char* Source_Dir() { return SOURCE_DIR; }
const char* Emulator_Command() { return SQUARES_EMULATOR; }

}  // namespace test_support
