# 64-bit Arm Linux (arm64), cross-built; tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(SQUARES_CROSS_TRIPLE aarch64-linux-gnu)
set(SQUARES_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
