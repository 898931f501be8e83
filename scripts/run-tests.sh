#!/usr/bin/env bash
# Builds and runs every test: an optimised build (also on emulated older x86
# CPUs), cross builds for aarch64 and 32-bit ARM with NEON whose unit tests run
# under qemu user mode, a build under AddressSanitizer
# and UndefinedBehaviorSanitizer, a clang UndefinedBehaviorSanitizer build, a
# valgrind leak check of the whole road, a ThreadSanitizer build (clang with LLVM's
# OpenMP, whose runtime carries its own TSan support), and bounded fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
root=$PWD
# The test programs run side by side on all cores, each with its own OpenMP
# team: idle workers sleep instead of spinning on cores another program needs
# (under qemu the spinning tripled a stage's time). It changes no result.
export OMP_WAIT_POLICY=passive
out=${DMFOQ_BUILD_ROOT:-$root/build}

# Each stage's heading also closes the previous stage with its time.
stage_start=$SECONDS
stage_name=
stage() {
  [ -z "$stage_name" ] || echo "-- $stage_name: $((SECONDS - stage_start)) s"
  stage_name=$1
  stage_start=$SECONDS
  [ -z "$1" ] || echo "== $1 =="
}

stage "optimised build"
cmake -S . -B "$out/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$out/release"
ctest --test-dir "$out/release" -j"$jobs" --output-on-failure

if [ "$(uname -m)" = x86_64 ]; then
  stage "the x86 kernels' fallbacks on older CPUs (qemu user mode)"
  # This machine has AVX2, so the SSSE3-only and plain routes run only on an
  # emulated CPU.
  bash scripts/run-on-emulated-x86.sh "$out/release" "$jobs"
fi

# The phones' processors: cross builds for aarch64 and armhf (NEON), the whole
# unit suite under qemu-aarch64 / qemu-arm.
stage "ARM: aarch64 and armhf cross builds, unit suite under qemu"
DMFOQ_DEPS_INSTALLED=1 DMFOQ_BUILD_ROOT="$out" bash scripts/run-arm-tests.sh

stage "AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B "$out/asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDMFOQ_SANITIZE=address,undefined >/dev/null
ninja -C "$out/asan"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$out/asan" -j"$jobs" --output-on-failure

stage "UndefinedBehaviorSanitizer (clang)"
# clang keeps some overflows that gcc folds away before instrumenting (u16 x
# u16 products promoted to int), so the tests run under both compilers.
CC=clang CXX=clang++ cmake -S . -B "$out/ubsan-clang" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDMFOQ_SANITIZE=undefined -DDMFOQ_TOOLS=OFF >/dev/null
ninja -C "$out/ubsan-clang"
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$out/ubsan-clang" -j"$jobs" --output-on-failure

stage "leak check of the whole road (valgrind memcheck)"
# Init, preprocessing, generation and Close on a small built-in scene, four
# sessions in a row; any definitely or indirectly lost block fails the run.
leakdir=$(mktemp -d)
valgrind --quiet --leak-check=full --errors-for-leak-kinds=definite,indirect \
  --show-leak-kinds=definite,indirect --error-exitcode=1 \
  "$out/release/tools/dmfoq-refocus" --scene-size 800x600 --scene-map-size 160x120 \
  --out-dir "$leakdir/out" >/dev/null
# A speed-mode road that reaches the plain levels speed-mode preprocessing
# leaves unrendered: 1707 x 135 is its own working size with the analysis
# size 640 x 360 (level diameters 1, 3, 5, 7), and a disparity ramp focused
# at its far end, at f-number 1.8 (the float just above it: the nearest one
# lies below 1.8 and is refused) and full strength, halves front diameters
# to d[2]. Composition must read only rendered levels: any memcheck error,
# such as a read of uninitialised memory, fails the run.
python3 - "$leakdir" <<'EOF'
import struct, sys
w, h, mw, mh = 1707, 135, 160, 16
state = 0x2545F491
image = bytearray(3 * w * h)
for i in range(len(image)):
    state ^= (state << 13) & 0xFFFFFFFF
    state ^= state >> 17
    state ^= (state << 5) & 0xFFFFFFFF
    image[i] = 40 + (state >> 8) % 160 if i < w * h else 100 + (state >> 8) % 56
ramp = [400 - (384 * x) // (mw - 1) for x in range(mw)]
with open(sys.argv[1] + "/ramp.yuv444", "wb") as f:
    f.write(image)
with open(sys.argv[1] + "/ramp.u16", "wb") as f:
    f.write(struct.pack("<%dH" % (mw * mh), *(ramp * mh)))
EOF
valgrind --quiet --error-exitcode=1 \
  "$out/release/tools/dmfoq-refocus" --image "$leakdir/ramp.yuv444" --size 1707x135 \
  --map "$leakdir/ramp.u16" --map-size 160x16 --speed --fnumber 1.8000001 --strength 255 \
  --focus 1706,67 >/dev/null
rm -rf "$leakdir"
echo "no leaks, no memcheck errors"

stage "ThreadSanitizer (clang, LLVM OpenMP)"
CC=clang CXX=clang++ cmake -S . -B "$out/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDMFOQ_SANITIZE=thread -DDMFOQ_TOOLS=OFF >/dev/null
ninja -C "$out/tsan"
# Only the threaded areas; libomp's own internals are not instrumented.
TSAN_OPTIONS="halt_on_error=1:suppressions=$root/scripts/tsan.supp" \
  ctest --test-dir "$out/tsan" -j"$jobs" --output-on-failure -L 'render|compose|prep|api'

if compgen -G "fuzz/*.cpp" >/dev/null; then
  stage "fuzzing (bounded)"
  CC=clang CXX=clang++ cmake -S . -B "$out/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDMFOQ_FUZZ=ON -DDMFOQ_TESTS=OFF -DDMFOQ_TOOLS=OFF -DDMFOQ_SANITIZE=address,undefined >/dev/null
  ninja -C "$out/fuzz"
  bash scripts/run-fuzzers.sh "$out/fuzz"
fi
stage ""
echo "all test stages passed in $SECONDS s"
