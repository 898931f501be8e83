#!/usr/bin/env bash
# Installs the built library into a temporary prefix, moves the installed
# tree elsewhere (an install must not depend on where it was put), then
# builds a small C program against it twice, through find_package(dmFoq) and
# through pkg-config, and runs both with the installed library.
#
# usage: install_and_consume.sh --build DIR --version TEXT [--cmake CMAKE]
#          [--cc CC] [--generator GEN] [--skip REASON]
# Exit status 77 means skipped.
set -euo pipefail

build= version= cmake=cmake cc=cc generator=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --version) version=$2; shift 2 ;;
    --cmake) cmake=$2; shift 2 ;;
    --cc) cc=$2; shift 2 ;;
    --generator) generator=$2; shift 2 ;;
    --skip) echo "skipped: $2"; exit 77 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ -z "$build" ] || [ -z "$version" ]; then
  echo "--build and --version are required" >&2
  exit 2
fi
if ! command -v pkg-config >/dev/null; then
  echo "skipped: pkg-config not installed"
  exit 77
fi

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/dmfoq-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Nothing from the caller's environment may point the consumers elsewhere.
unset DESTDIR CMAKE_PREFIX_PATH dmFoq_DIR dmFoq_ROOT PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR

fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$work/staged" >/dev/null
mv "$work/staged" "$work/prefix"
prefix=$work/prefix

pcfile=$(find "$prefix" -name dmFoq.pc -print -quit)
[ -n "$pcfile" ] || fail "no dmFoq.pc installed"
pcdir=$(dirname "$pcfile")
libdir=$(dirname "$pcdir")
[ -e "$libdir/libdmFoq.so" ] || fail "libdmFoq.so not next to the pkgconfig folder ($libdir)"
[ -e "$prefix/include/dmFoq.h" ] || fail "dmFoq.h not installed"
if grep -rIl -e "$work/staged" "$prefix"; then
  fail "installed files name the path they were installed at"
fi

# The library the program loads must be the installed one.
check_loads_installed() {
  if command -v ldd >/dev/null; then
    local loaded
    loaded=$(LD_LIBRARY_PATH=$libdir ldd "$1" | awk '/libdmFoq/ {print $3}')
    [ "$(realpath "$loaded")" = "$(realpath "$libdir/libdmFoq.so")" ] ||
      fail "$1 loads '$loaded', not the installed library"
  fi
}

echo "== pkg-config =="
# PKG_CONFIG_LIBDIR replaces the default search path: only this install counts.
export PKG_CONFIG_LIBDIR=$pcdir
[ "$(pkg-config --modversion dmFoq)" = "$version" ] || fail "pkg-config version $(pkg-config --modversion dmFoq)"
pcprefix=$(pkg-config --variable=prefix dmFoq)
[ "$(realpath "$pcprefix")" = "$(realpath "$prefix")" ] || fail "pkg-config prefix $pcprefix, installed at $prefix"
flags=$(pkg-config --cflags --libs dmFoq)
echo "flags: $flags"
# shellcheck disable=SC2086
"$cc" -std=c99 -Wall -Wextra -Werror "$here/consumer/consumer.c" $flags -o "$work/consumer-pc"
check_loads_installed "$work/consumer-pc"
LD_LIBRARY_PATH=$libdir "$work/consumer-pc" "$version"

echo "== find_package =="
gen_args=()
[ -n "$generator" ] && gen_args=(-G "$generator")
"$cmake" -S "$here/consumer" -B "$work/consumer-cmake" "${gen_args[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF >/dev/null
found=$(sed -n 's/^dmFoq_DIR:[A-Z]*=//p' "$work/consumer-cmake/CMakeCache.txt")
case $(realpath "$found") in
  "$(realpath "$prefix")"/*) echo "dmFoq_DIR: $found" ;;
  *) fail "find_package found $found, not the install at $prefix" ;;
esac
"$cmake" --build "$work/consumer-cmake" >/dev/null
check_loads_installed "$work/consumer-cmake/consumer"
LD_LIBRARY_PATH=$libdir "$work/consumer-cmake/consumer" "$version"
echo "installed library usable from $prefix"
