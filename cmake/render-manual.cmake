# Renders the manual page as plain text with CR LF line ends, for reading
# on Windows: cmake -DPAGE=squares.1 -DOUTPUT=squares.txt -P render-manual.cmake
execute_process(COMMAND groff -mandoc -Tutf8 -P-cbou ${PAGE} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
