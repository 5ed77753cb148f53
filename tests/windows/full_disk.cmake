# The Windows program writing its table of COUNT rows onto a full disk of
# SIZE (tmpfs, which Wine shows as part of drive Z:). The run ends with
# one of the reports a failed write has (with REPORT, exactly that one),
# exit status 1, and the file holds a byte prefix of the CR LF table.
# Which write meets the full disk is the caller's choice: a disk smaller
# than the 128 KiB block refuses part of the first block, mid-table, when
# the table is longer than the block; with a table shorter than the block,
# or one block filling the disk exactly, the last block fails at the
# close, which must say so as a write would. Needs the right to mount a
# file system; skipped without it.
# cmake -DEMULATOR=wine -DPROGRAM=squares.exe -DWORK=dir -DSIZE=64k -DCOUNT=10000 [-DREPORT=text] -P full_disk.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/full")
execute_process(COMMAND mount -t tmpfs -o size=${SIZE} tmpfs "${WORK}/full" RESULT_VARIABLE not_mounted
                ERROR_QUIET)
if(not_mounted)
  message("SKIP: no file system can be mounted here")
  return()
endif()

set(count ${COUNT})
set(numbers "")
set(table " Number      Square\r\n")
foreach(k RANGE 1 ${count})
  math(EXPR square "${k} * ${k}")
  string(APPEND numbers "${k}\r\n")
  string(LENGTH "${k}" first_digits)
  string(LENGTH "${square}" second_digits)
  math(EXPR first_pad "6 - ${first_digits}")
  math(EXPR second_pad "12 - ${second_digits}")
  string(REPEAT " " ${first_pad} first_blanks)
  string(REPEAT " " ${second_pad} second_blanks)
  string(APPEND table "${first_blanks}${k}${second_blanks}${square}\r\n")
endforeach()
file(WRITE "${WORK}/nums.txt" "${numbers}")
file(WRITE "${WORK}/answers.txt" "nums.txt\r\nfull\\out.txt\r\n")

# The report and the file are read as hexadecimal: CMake drops the CR bytes
# of text it reads.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} WORKING_DIRECTORY "${WORK}" INPUT_FILE "${WORK}/answers.txt"
                OUTPUT_QUIET ERROR_FILE "${WORK}/report.txt" RESULT_VARIABLE status)
file(READ "${WORK}/report.txt" report HEX)
set(written "")
if(EXISTS "${WORK}/full/out.txt")
  file(READ "${WORK}/full/out.txt" written HEX)
endif()
execute_process(COMMAND umount "${WORK}/full")

if(NOT status EQUAL 1)
  message(FATAL_ERROR "exit status ${status}, not 1")
endif()
set(documented
    "\r\nraised ORB.IO_EXCEPTIONS.DEVICE_ERROR : s-fileio:1083\r\n"
    "\r\nraised ORB.IO_EXCEPTIONS.DEVICE_ERROR : a-textio:1194\r\n"
    "\r\nraised ORB.IO_EXCEPTIONS.DEVICE_ERROR : s-fileio:272\r\n"
    "\r\nraised PROGRAM_ERROR : s-fileio:272\r\n"
    "\r\nraised PROGRAM_ERROR : a-textio:1194\r\n"
    "\r\nraised PROGRAM_ERROR : s-fileio:1083\r\n")
if(DEFINED REPORT)
  set(documented "\r\nraised ${REPORT}\r\n")
endif()
set(known FALSE)
foreach(text IN LISTS documented)
  string(HEX "${text}" text)
  if(report STREQUAL text)
    set(known TRUE)
  endif()
endforeach()
if(NOT known)
  message(FATAL_ERROR "undocumented report (in hexadecimal): ${report}")
endif()
string(HEX "${table}" table)
string(LENGTH "${written}" length)
string(SUBSTRING "${table}" 0 ${length} prefix)
math(EXPR bytes "${length} / 2")
if(NOT written STREQUAL prefix)
  message(FATAL_ERROR "the file (${bytes} bytes) is not a prefix of the table")
endif()
message(STATUS "full disk of ${SIZE}: ${bytes} bytes of the CR LF table kept, and a documented report")
