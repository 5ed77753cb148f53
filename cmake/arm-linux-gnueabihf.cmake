# 32-bit Arm Linux with hardware floating point (armhf), cross-built; tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(SQUARES_CROSS_TRIPLE arm-linux-gnueabihf)
set(SQUARES_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
