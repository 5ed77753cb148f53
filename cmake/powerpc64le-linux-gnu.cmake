# 64-bit little-endian POWER Linux (ppc64el), cross-built; tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(SQUARES_CROSS_TRIPLE powerpc64le-linux-gnu)
set(SQUARES_CROSS_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
