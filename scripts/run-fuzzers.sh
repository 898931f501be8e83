#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for a bounded time on a copy of its corpus.
# The time of each comes from fuzz/<name>.seconds (default 60).
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
for exe in "$build"/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe"); name=${name#fuzz_}
  seconds=60
  [ -f "$root/fuzz/$name.seconds" ] && seconds=$(cat "$root/fuzz/$name.seconds")
  work=$(mktemp -d)
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$work/"
  echo "fuzz $name for ${seconds}s"
  mkdir -p "$build/fuzz-artifacts"
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$name-" "$work" 2>&1 | tail -n 12
  rm -rf "$work"
done
