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

// Opening and creating.
inline constexpr Failure_Message Handle_Already_Open{Error_Kind::STATUS_ERROR, "s-fileio:738"};
inline constexpr Failure_Message Bad_Shared_Value{Error_Kind::USE_ERROR, "s-fileio:772"};
inline constexpr Failure_Message Empty_Name{Error_Kind::NAME_ERROR, "s-fileio:792"};
inline constexpr Failure_Message No_Temporary_Name{Error_Kind::USE_ERROR, "s-fileio:798"};
inline constexpr Failure_Message Name_Too_Long{Error_Kind::NAME_ERROR, "s-fileio:819"};
inline constexpr Failure_Message No_Full_Name{Error_Kind::USE_ERROR, "s-fileio:831"};
inline constexpr Failure_Message Same_File_Open{Error_Kind::USE_ERROR, "s-fileio:867"};
inline constexpr Failure_Message Output_Name_Missing{Error_Kind::NAME_ERROR, "s-fileio:915"};
inline constexpr Failure_Message Open_Failed_No_Such_Name{Error_Kind::NAME_ERROR, "s-fileio:935"};
inline constexpr Failure_Message Open_Failed_Name_Exists{Error_Kind::USE_ERROR, "s-fileio:937"};
inline constexpr Failure_Message Append_Position_Failed{Error_Kind::DEVICE_ERROR, "s-fileio:123"};

// Writing.
inline constexpr Failure_Message Write_Handle_Not_Open{Error_Kind::STATUS_ERROR, "s-fileio:187"};
inline constexpr Failure_Message Write_To_Input_File{Error_Kind::MODE_ERROR, "s-fileio:189"};
inline constexpr Failure_Message String_Write_Incomplete{Error_Kind::DEVICE_ERROR, "s-fileio:1083"};
inline constexpr Failure_Message Character_Write_Failed{Error_Kind::DEVICE_ERROR, "a-textio:1052"};
inline constexpr Failure_Message Line_Mark_Write_Failed{Error_Kind::DEVICE_ERROR, "a-textio:1194"};
inline constexpr Failure_Message Spacing_Below_One{Error_Kind::CONSTRAINT_ERROR, ""};
inline constexpr Failure_Message Field_Longer_Than_Line{Error_Kind::LAYOUT_ERROR, "a-tigeau:83"};
inline constexpr Failure_Message Width_Or_Base_Out_Of_Range{Error_Kind::CONSTRAINT_ERROR, ""};

// Closing.
inline constexpr Failure_Message Close_Handle_Not_Open{Error_Kind::STATUS_ERROR, "s-fileio:163"};
inline constexpr Failure_Message Host_Close_Failed{Error_Kind::DEVICE_ERROR, "s-fileio:272"};

// Reading lines and characters.
inline constexpr Failure_Message Read_Handle_Not_Open{Error_Kind::STATUS_ERROR, "s-fileio:174"};
inline constexpr Failure_Message Read_From_Output_File{Error_Kind::MODE_ERROR, "s-fileio:176"};
inline constexpr Failure_Message Character_Past_End{Error_Kind::END_ERROR, "a-textio:409"};
inline constexpr Failure_Message Line_Past_End{Error_Kind::END_ERROR, "a-textio:631"};
inline constexpr Failure_Message Read_Failed{Error_Kind::DEVICE_ERROR, "a-textio:778"};
inline constexpr Failure_Message Peek_Read_Failed{Error_Kind::DEVICE_ERROR, "a-textio:962"};
inline constexpr Failure_Message Peek_Push_Back_Refused{Error_Kind::DEVICE_ERROR, "a-textio:967"};
inline constexpr Failure_Message Push_Back_Refused{Error_Kind::DEVICE_ERROR, "a-textio:1792"};

// Reading numbers.
inline constexpr Failure_Message Number_Read_Failed{Error_Kind::DEVICE_ERROR, "a-tigeau:101"};
inline constexpr Failure_Message Number_Push_Back_Refused{Error_Kind::DEVICE_ERROR, "a-tigeau:471"};
inline constexpr Failure_Message Not_A_Number{Error_Kind::DATA_ERROR, "a-tiinio:69 instantiated at a-inteio:18"};
inline constexpr Failure_Message Number_Followed_By_More{Error_Kind::DATA_ERROR, "a-tigeau:59"};

// Memory.
inline constexpr Failure_Message Object_Too_Large{Error_Kind::STORAGE_ERROR, "object too large"};
inline constexpr Failure_Message Memory_Limit_Exceeded{Error_Kind::STORAGE_ERROR, "heap memory limit exceeded"};
inline constexpr Failure_Message Heap_Exhausted{Error_Kind::STORAGE_ERROR, "heap exhausted"};

// All of the above, for the manual page's check.
inline constexpr const Failure_Message* Every_Layer_Message[] = {
    &Handle_Already_Open,
    &Bad_Shared_Value,
    &Empty_Name,
    &No_Temporary_Name,
    &Name_Too_Long,
    &No_Full_Name,
    &Same_File_Open,
    &Output_Name_Missing,
    &Open_Failed_No_Such_Name,
    &Open_Failed_Name_Exists,
    &Append_Position_Failed,
    &Write_Handle_Not_Open,
    &Write_To_Input_File,
    &String_Write_Incomplete,
    &Character_Write_Failed,
    &Line_Mark_Write_Failed,
    &Spacing_Below_One,
    &Field_Longer_Than_Line,
    &Width_Or_Base_Out_Of_Range,
    &Close_Handle_Not_Open,
    &Host_Close_Failed,
    &Read_Handle_Not_Open,
    &Read_From_Output_File,
    &Character_Past_End,
    &Line_Past_End,
    &Read_Failed,
    &Peek_Read_Failed,
    &Peek_Push_Back_Refused,
    &Push_Back_Refused,
    &Number_Read_Failed,
    &Number_Push_Back_Refused,
    &Not_A_Number,
    &Number_Followed_By_More,
    &Object_Too_Large,
    &Memory_Limit_Exceeded,
    &Heap_Exhausted,
};

}  // namespace messages

// Raises the entry's kind with its text.
[[noreturn]] inline void Raise(const Failure_Message& message) { Raise(message.kind, message.text); }

}  // namespace textio
