#!/usr/bin/env bash
# Runs the unit tests of an optimised x86-64 build on emulated CPUs without
# AVX2 (qemu user mode): qemu64 (no SSSE3) and Westmere (SSSE3, SSE4.1, no
# AVX), so that the kernels' SSSE3-only and plain routes run on a machine
# that has AVX2. Each test program is split into GoogleTest shards, and the
# shards of both CPUs run side by side.
# Usage: run-on-emulated-x86.sh BUILD_DIR [JOBS]
set -euo pipefail
build=$1
jobs=${2:-$(nproc)}
shards=4
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_shard() {  # cpu area shard
  if ! GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$3 \
       qemu-x86_64 -cpu "$1" "$build/tests/test_$2" >"$logs/$1-$2-$3.log" 2>&1; then
    echo "$1 $2 $3" >>"$logs/failed"
  fi
}
export -f run_shard
export build shards logs

# The longest program first, so that it does not finish last alone.
for area in api render compose prep resample; do
  for cpu in qemu64 Westmere; do
    for ((s = 0; s < shards; ++s)); do echo "$cpu $area $s"; done
  done
done | xargs -P "$jobs" -L 1 bash -c 'run_shard "$@"' _

if [ -f "$logs/failed" ]; then
  while read -r cpu area s; do
    tail -n 40 "$logs/$cpu-$area-$s.log"
    echo "test_$area (shard $s of $shards) failed on $cpu"
  done <"$logs/failed"
  exit 1
fi
echo "qemu64, Westmere: passed"
