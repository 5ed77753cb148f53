# 32-bit x86 Linux (i386), cross-built; tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SQUARES_CROSS_TRIPLE i686-linux-gnu)
set(SQUARES_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
