// Out-of-line home for the reading checks (kept inline in byte_stream.hpp
// for the per-number path); nothing else lives here.
#include "textio/byte_stream.hpp"
