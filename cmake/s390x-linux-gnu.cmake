# 64-bit IBM Z Linux (s390x, big-endian), cross-built; tests run under
# qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(SQUARES_CROSS_TRIPLE s390x-linux-gnu)
set(SQUARES_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
