# Writes a plain-text document for the Windows download with CR LF line
# ends, so that the console and every editor show it as written:
#   cmake -DINPUT=README.txt -DOUTPUT=README-crlf.txt -P windows-text.cmake
# The manual page is rendered first: -DPAGE=squares.1 instead of -DINPUT.
if(PAGE)
  # ASCII, not UTF-8: a default console shows other bytes as other letters.
  # (The page itself asks to be left-aligned and unhyphenated for Windows.)
  # The heading and footing lines of a Unix manual page are left out.
  execute_process(COMMAND groff -mandoc -Tascii -P-cbou ${PAGE} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "groff could not render ${PAGE}")
  endif()
  string(REGEX REPLACE "^SQUARES\\(1\\)[^\n]*\n+" "" text "${text}")
  string(REGEX REPLACE "\n+[^\n]*SQUARES\\(1\\)\n*$" "\n" text "${text}")
else()
  file(READ ${INPUT} text)
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
