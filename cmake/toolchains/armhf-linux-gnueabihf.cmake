# Cross build for 32-bit ARM (ARMv7-A, hard float) with Debian's
# g++-arm-linux-gnueabihf. Debian's default FPU is vfpv3-d16, which has no
# NEON; phones have it, so the build asks for it. The programs run under
# qemu-arm. -Wno-psabi silences GCC's notes on an ABI change of GCC 7.1 in
# passing some structs, which concern only code mixed with older compilers.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(DMFOQ_TARGET_TRIPLE arm-linux-gnueabihf)
set(DMFOQ_QEMU qemu-arm)
set(CMAKE_C_FLAGS_INIT "-mfpu=neon -Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-mfpu=neon -Wno-psabi")
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
