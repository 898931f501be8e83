# Cross build for 64-bit ARM with Debian's g++-aarch64-linux-gnu; the built
# programs run under qemu-aarch64 (ctest and test discovery use the emulator).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(DMFOQ_TARGET_TRIPLE aarch64-linux-gnu)
set(DMFOQ_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
