// Every failure the text-file layer raises with a fixed message: one entry
// per raising place, named for the condition it reports. The texts are
// what a report shows and what users and their scripts match, so they are
// kept here, side by side, and nowhere else.
#pragma once

#include <string_view>

#include "textio/failure.hpp"

namespace textio {

struct Failure_Message {
  Error_Kind kind;
  std::string_view text;
};

namespace messages {

// The table, written once: each entry is ENTRY(name, kind, text). The named
// constants below and the list of them all are both made from it, so no
// message can be raised without being in the list the manual page is
// checked against.
#define TEXTIO_LAYER_MESSAGES(ENTRY)                                         \
  /* Opening and creating. */                                                \
  ENTRY(Handle_Already_Open, STATUS_ERROR, "s-fileio:738")                   \
  ENTRY(Bad_Shared_Value, USE_ERROR, "s-fileio:772")                         \
  ENTRY(Empty_Name, NAME_ERROR, "s-fileio:792")                              \
  ENTRY(No_Temporary_Name, USE_ERROR, "s-fileio:798")                        \
  ENTRY(Name_Too_Long, NAME_ERROR, "s-fileio:819")                           \
  ENTRY(No_Full_Name, USE_ERROR, "s-fileio:831")                             \
  ENTRY(Same_File_Open, USE_ERROR, "s-fileio:867")                           \
  ENTRY(Output_Name_Missing, NAME_ERROR, "s-fileio:915")                     \
  ENTRY(Open_Failed_No_Such_Name, NAME_ERROR, "s-fileio:935")                \
  ENTRY(Open_Failed_Name_Exists, USE_ERROR, "s-fileio:937")                  \
  ENTRY(Append_Position_Failed, DEVICE_ERROR, "s-fileio:123")                \
  /* Writing. */                                                             \
  ENTRY(Write_Handle_Not_Open, STATUS_ERROR, "s-fileio:187")                 \
  ENTRY(Write_To_Input_File, MODE_ERROR, "s-fileio:189")                     \
  ENTRY(String_Write_Incomplete, DEVICE_ERROR, "s-fileio:1083")              \
  ENTRY(Character_Write_Failed, DEVICE_ERROR, "a-textio:1052")               \
  ENTRY(Line_Mark_Write_Failed, DEVICE_ERROR, "a-textio:1194")               \
  ENTRY(Spacing_Below_One, CONSTRAINT_ERROR, "")                             \
  ENTRY(Field_Longer_Than_Line, LAYOUT_ERROR, "a-tigeau:83")                 \
  ENTRY(Width_Or_Base_Out_Of_Range, CONSTRAINT_ERROR, "")                    \
  /* Closing. */                                                             \
  ENTRY(Close_Handle_Not_Open, STATUS_ERROR, "s-fileio:163")                 \
  ENTRY(Host_Close_Failed, DEVICE_ERROR, "s-fileio:272")                     \
  /* Reading lines and characters. */                                        \
  ENTRY(Read_Handle_Not_Open, STATUS_ERROR, "s-fileio:174")                  \
  ENTRY(Read_From_Output_File, MODE_ERROR, "s-fileio:176")                   \
  ENTRY(Character_Past_End, END_ERROR, "a-textio:409")                       \
  ENTRY(Line_Past_End, END_ERROR, "a-textio:631")                            \
  ENTRY(Read_Failed, DEVICE_ERROR, "a-textio:778")                           \
  ENTRY(Peek_Read_Failed, DEVICE_ERROR, "a-textio:962")                      \
  ENTRY(Peek_Push_Back_Refused, DEVICE_ERROR, "a-textio:967")                \
  ENTRY(Push_Back_Refused, DEVICE_ERROR, "a-textio:1792")                    \
  /* Reading numbers. */                                                     \
  ENTRY(Number_Read_Failed, DEVICE_ERROR, "a-tigeau:101")                    \
  ENTRY(Number_Push_Back_Refused, DEVICE_ERROR, "a-tigeau:471")              \
  ENTRY(Not_A_Number, DATA_ERROR, "a-tiinio:69 instantiated at a-inteio:18") \
  ENTRY(Number_Followed_By_More, DATA_ERROR, "a-tigeau:59")                  \
  /* Memory. */                                                              \
  ENTRY(Object_Too_Large, STORAGE_ERROR, "object too large")                 \
  ENTRY(Memory_Limit_Exceeded, STORAGE_ERROR, "heap memory limit exceeded")  \
  ENTRY(Heap_Exhausted, STORAGE_ERROR, "heap exhausted")

#define TEXTIO_MESSAGE_CONSTANT(name, kind, text) inline constexpr Failure_Message name{Error_Kind::kind, text};
TEXTIO_LAYER_MESSAGES(TEXTIO_MESSAGE_CONSTANT)
#undef TEXTIO_MESSAGE_CONSTANT

// All of the above, for the manual page's check.
#define TEXTIO_MESSAGE_ADDRESS(name, kind, text) &(name),
inline constexpr const Failure_Message* Every_Layer_Message[] = {TEXTIO_LAYER_MESSAGES(TEXTIO_MESSAGE_ADDRESS)};
#undef TEXTIO_MESSAGE_ADDRESS

}  // namespace messages

// Raises the entry's kind with its text.
[[noreturn]] inline void Raise(const Failure_Message& message) { Raise(message.kind, message.text); }

}  // namespace textio
