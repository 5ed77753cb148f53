# 32-bit Arm Linux, soft floating point (armel), cross-built; tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(SQUARES_CROSS_TRIPLE arm-linux-gnueabi)
set(SQUARES_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
