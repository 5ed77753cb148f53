# What the Windows download holds: squares.exe and its documents as plain
# ASCII text with CR LF line ends (the manual page rendered for Windows,
# a README for the download, the licence, the change log), in
# squares-VERSION-win64.zip: `cmake --workflow --preset windows-zip`.
configure_file(${PROJECT_SOURCE_DIR}/doc/windows-readme.txt.in ${PROJECT_BINARY_DIR}/windows-readme.txt @ONLY)
set(sources squares.1 windows-readme.txt LICENSE CHANGELOG.md)
set(documents squares.txt README.txt LICENSE.txt CHANGELOG.txt)
set(made)
foreach(source document IN ZIP_LISTS sources documents)
  if(source STREQUAL "squares.1")
    set(from -DPAGE=${PROJECT_BINARY_DIR}/${source})
    set(depends ${PROJECT_BINARY_DIR}/${source})
  elseif(EXISTS ${PROJECT_SOURCE_DIR}/${source})
    set(from -DINPUT=${PROJECT_SOURCE_DIR}/${source})
    set(depends ${PROJECT_SOURCE_DIR}/${source})
  else()
    set(from -DINPUT=${PROJECT_BINARY_DIR}/${source})
    set(depends ${PROJECT_BINARY_DIR}/${source})
  endif()
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/download/${document}
    COMMAND ${CMAKE_COMMAND} ${from} -DOUTPUT=${PROJECT_BINARY_DIR}/download/${document} -P
            ${PROJECT_SOURCE_DIR}/cmake/windows-text.cmake
    DEPENDS ${depends} ${PROJECT_SOURCE_DIR}/cmake/windows-text.cmake
    VERBATIM)
  list(APPEND made ${PROJECT_BINARY_DIR}/download/${document})
endforeach()
add_custom_target(documents ALL DEPENDS ${made})
install(FILES ${made} DESTINATION .)

include(${PROJECT_SOURCE_DIR}/cmake/source-date.cmake)
configure_file(${PROJECT_SOURCE_DIR}/cmake/package-time.cmake.in ${PROJECT_BINARY_DIR}/package-time.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/package-time.cmake)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME squares)
set(CPACK_PACKAGE_VENDOR "The squares developers")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
