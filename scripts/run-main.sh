#!/usr/bin/env bash
# Builds the library and its tools, then refocuses the built-in synthetic
# scene into ./dmfoq-out/ (see the README for your own captures).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$root/build/release"
"$root/build/release/tools/dmfoq-info"
"$root/build/release/tools/dmfoq-refocus" "$@"
