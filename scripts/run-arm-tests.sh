#!/usr/bin/env bash
# Cross-builds the library and the unit tests for the phones' processors,
# 64-bit ARM (aarch64) and 32-bit ARM with NEON (armhf), and runs the whole
# unit suite under qemu user mode. GoogleTest is built for each target from
# the sources libgtest-dev ships.
# Usage: run-arm-tests.sh [aarch64] [armhf]   (both by default)
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${DMFOQ_DEPS_INSTALLED:-}" ] || bash scripts/install-deps.sh
jobs=${DMFOQ_JOBS:-$(nproc)}
root=$PWD
out=${DMFOQ_BUILD_ROOT:-$root/build}
# Emulated programs share the cores: idle OpenMP workers sleep, not spin.
export OMP_WAIT_POLICY=passive
gtest_src=/usr/src/googletest
archs=("$@")
[ ${#archs[@]} -gt 0 ] || archs=(aarch64 armhf)

for arch in "${archs[@]}"; do
  case $arch in
    aarch64) toolchain=$root/cmake/toolchains/aarch64-linux-gnu.cmake; qemu=qemu-aarch64 ;;
    armhf) toolchain=$root/cmake/toolchains/armhf-linux-gnueabihf.cmake; qemu=qemu-arm ;;
    *) echo "unknown target $arch (aarch64 or armhf)"; exit 2 ;;
  esac
  echo "== $arch: cross build =="
  start=$SECONDS
  gtest=$out/gtest-$arch
  cmake -S "$gtest_src" -B "$gtest/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest/install" \
    -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
  ninja -C "$gtest/build" -j"$jobs" install >/dev/null
  cmake -S . -B "$out/$arch" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DDMFOQ_TOOLS=OFF \
    -DGTest_DIR="$gtest/install/lib/cmake/GTest" >/dev/null
  ninja -C "$out/$arch" -j"$jobs"
  echo "$arch: built in $((SECONDS - start)) s"
  echo "== $arch: unit tests under $qemu =="
  start=$SECONDS
  ctest --test-dir "$out/$arch" -j"$jobs" --output-on-failure --no-tests=error
  echo "$arch: tests ran in $((SECONDS - start)) s"
done
