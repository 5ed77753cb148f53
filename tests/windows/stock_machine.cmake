# The program on a stock machine: a fresh Wine prefix, which has no
# c:\temp, as a fresh Windows has none. An empty output name must still
# give a complete run, its temporary file made in the user's temporary
# folder and gone afterwards.
#   cmake -DPROGRAM=squares.exe -DWORK=<scratch folder> -P stock_machine.cmake
cmake_minimum_required(VERSION 3.25)
set(prefix "${WORK}/prefix")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(wine_env WINEPREFIX=${prefix} WINEDEBUG=-all)
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${wine_env} wineboot -i RESULT_VARIABLE booted OUTPUT_QUIET ERROR_QUIET)
if(NOT booted EQUAL 0 OR EXISTS "${prefix}/drive_c/temp")
  message(FATAL_ERROR "no fresh prefix without c:\\temp (wineboot: ${booted})")
endif()

file(WRITE "${WORK}/nums.txt" "3 4\r\n5\r\n")
file(WRITE "${WORK}/answers.txt" "nums.txt\r\n\r\n")
# Through the command interpreter, as a user runs it, so that the standard
# files are the host's files.
file(COPY "${PROGRAM}" DESTINATION "${WORK}")
get_filename_component(program_name "${PROGRAM}" NAME)
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${wine_env} wine cmd /c
                        "${program_name} < answers.txt > out.txt 2> err.txt"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
file(SIZE "${WORK}/err.txt" err_size)
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${wine_env} wineserver -k OUTPUT_QUIET ERROR_QUIET)

string(REPEAT " " 72 input_pad)
string(REPEAT " " 80 empty)
set(expected "Enter input file name. INPUT file successfully opened \r\nEnter output file name. you entered ${empty}\r\n")
string(APPEND expected " OUTPUT file successfully created  input came from nums.txt${input_pad}\r\n")
string(APPEND expected " output can be found in ${empty}\r\n")
# Compared as bytes: file(READ) would drop the carriage returns.
file(WRITE "${WORK}/expected.txt" "${expected}")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/expected.txt" "${WORK}/out.txt"
                RESULT_VARIABLE differs)
if(NOT status EQUAL 0 OR NOT err_size EQUAL 0 OR NOT differs EQUAL 0)
  message(FATAL_ERROR "status ${status}, ${err_size} bytes on standard error, "
                      "standard output as expected.txt: ${differs} (0 = same); see ${WORK}")
endif()
# The service keeps three letters of the prefix: ves0000.tmp to vesFFFF.tmp.
file(GLOB_RECURSE left "${prefix}/drive_c/users/*/ves*")
if(left)
  message(FATAL_ERROR "left behind: ${left}")
endif()
file(REMOVE_RECURSE "${WORK}")
