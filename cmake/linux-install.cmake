# What a Linux install holds besides the program: the manual page and the
# change log, compressed as Debian installs them, and the copyright. The
# Debian package is made from the source package in debian/ (which adds
# its own change log), by scripts/debian-package.sh.
set(compressed_documents ${PROJECT_BINARY_DIR}/squares.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/squares.1.gz
  COMMAND gzip -9 -n -c ${PROJECT_BINARY_DIR}/squares.1 > ${PROJECT_BINARY_DIR}/squares.1.gz
  DEPENDS ${PROJECT_BINARY_DIR}/squares.1
  VERBATIM)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${PROJECT_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  VERBATIM)
add_custom_target(documents ALL DEPENDS ${compressed_documents})
install(FILES ${PROJECT_BINARY_DIR}/squares.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
