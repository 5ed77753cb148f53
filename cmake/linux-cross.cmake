# Cross-building for another Linux architecture with Debian's cross
# compilers, the programs run under qemu-user where a test needs them. The
# toolchain file of each architecture sets SQUARES_CROSS_TRIPLE (the
# compiler's prefix) and SQUARES_CROSS_QEMU (qemu-user's program) and
# includes this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${SQUARES_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${SQUARES_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The target's C library and loader come from the cross compiler's tree.
set(CMAKE_CROSSCOMPILING_EMULATOR ${SQUARES_CROSS_QEMU} -L /usr/${SQUARES_CROSS_TRIPLE})
