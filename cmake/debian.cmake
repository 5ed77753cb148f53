# The installed files and the Debian package of the Linux build: the
# manual page and the change logs compressed as Debian installs them, and
# the package: `cmake --workflow --preset package`.
set(compressed_documents)
foreach(document squares.1 changelog.Debian)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/${document}.gz
    COMMAND gzip -9 -n -c ${PROJECT_BINARY_DIR}/${document} > ${PROJECT_BINARY_DIR}/${document}.gz
    DEPENDS ${PROJECT_BINARY_DIR}/${document}
    VERBATIM)
  list(APPEND compressed_documents ${PROJECT_BINARY_DIR}/${document}.gz)
endforeach()
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${PROJECT_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  VERBATIM)
add_custom_target(documents ALL DEPENDS ${compressed_documents} ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/squares.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The Debian change log belongs to the package alone: a plain
# `cmake --install` leaves it out, and the package adds its component.
install(FILES ${PROJECT_BINARY_DIR}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)

include(${PROJECT_SOURCE_DIR}/cmake/source-date.cmake)
configure_file(${PROJECT_SOURCE_DIR}/cmake/package-time.cmake.in ${PROJECT_BINARY_DIR}/package-time.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/package-time.cmake)
set(CPACK_GENERATOR DEB)
# Debian's name for the target's architecture; a native build asks dpkg.
if(CMAKE_CROSSCOMPILING)
  set(debian_architectures aarch64 arm64 s390x s390x x86_64 amd64)
  list(FIND debian_architectures ${CMAKE_SYSTEM_PROCESSOR} at)
  math(EXPR at "${at} + 1")
  list(GET debian_architectures ${at} CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
endif()
set(CPACK_PACKAGE_NAME squares)
set(CPACK_PACKAGE_VENDOR "The squares developers")
set(CPACK_PACKAGE_CONTACT "${SQUARES_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "write a table of whole numbers and their squares")
set(CPACK_PACKAGE_DESCRIPTION "squares asks for a text file of whole numbers and an output file, and writes\na table of each number and its square.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SQUARES_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SQUARES_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};squares;ALL;/" "${PROJECT_BINARY_DIR};squares;debian;/")
include(CPack)
