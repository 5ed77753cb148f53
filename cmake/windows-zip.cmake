# What the Windows download holds: squares.exe, the README, the licence,
# the change log and the manual page rendered as text with CR LF line ends,
# in squares-VERSION-win64.zip: `cmake --workflow --preset windows-zip`.
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/squares.txt
  COMMAND ${CMAKE_COMMAND} -DPAGE=${PROJECT_BINARY_DIR}/squares.1 -DOUTPUT=${PROJECT_BINARY_DIR}/squares.txt -P
          ${PROJECT_SOURCE_DIR}/cmake/render-manual.cmake
  DEPENDS ${PROJECT_BINARY_DIR}/squares.1 ${PROJECT_SOURCE_DIR}/cmake/render-manual.cmake
  VERBATIM)
add_custom_target(documents ALL DEPENDS ${PROJECT_BINARY_DIR}/squares.txt)
install(FILES ${PROJECT_BINARY_DIR}/squares.txt ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME squares)
set(CPACK_PACKAGE_VENDOR "The squares developers")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
