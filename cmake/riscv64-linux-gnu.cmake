# 64-bit RISC-V Linux (riscv64), cross-built; tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(SQUARES_CROSS_TRIPLE riscv64-linux-gnu)
set(SQUARES_CROSS_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
