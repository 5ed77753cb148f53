# The Windows program stands alone and is hardened: it imports only DLLs of
# the system (no MinGW runtime beside it), and its header asks for ASLR
# with high-entropy addresses and for DEP.
# cmake -DOBJDUMP=... -DPROGRAM=squares.exe -P check_executable.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE header RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]*" imports "${header}")
foreach(import IN LISTS imports)
  string(TOLOWER "${import}" import)
  if(NOT import MATCHES "dll name: (kernel32|msvcrt|user32|advapi32|ntdll|ws2_32)\\.dll")
    message(FATAL_ERROR "imports a DLL that is not the system's: ${import}")
  endif()
endforeach()
string(REGEX MATCH "DllCharacteristics[\t ]+([0-9a-fA-F]+)" found "${header}")
math(EXPR characteristics "0x${CMAKE_MATCH_1}")
foreach(flag 0x20 0x40 0x100)  # high-entropy addresses, dynamic base (ASLR), NX compatible (DEP)
  math(EXPR has "${characteristics} & ${flag}")
  if(has EQUAL 0)
    message(FATAL_ERROR "DllCharacteristics ${CMAKE_MATCH_1} lacks ${flag}")
  endif()
endforeach()
message(STATUS "${PROGRAM}: system DLLs only, ASLR and DEP on")
