// The fault table's messages, each defined once (see program_messages.hpp).
#include "squares/program_messages.hpp"

namespace squares::messages {

#define SQUARES_MESSAGE_DEFINITION(name, kind, text) constexpr Failure_Message name{Error_Kind::kind, text};
SQUARES_FAULT_MESSAGES(SQUARES_MESSAGE_DEFINITION)
#undef SQUARES_MESSAGE_DEFINITION

}  // namespace squares::messages
