#!/usr/bin/env bash
# Installs the Debian packages a build needs, when they are missing.
# Usage: install-deps.sh [extra packages...]
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev
          clang libomp-dev libclang-rt-14-dev libturbojpeg0-dev libpng-dev valgrind qemu-user
          googletest g++-aarch64-linux-gnu g++-arm-linux-gnueabihf python3 openssl "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
