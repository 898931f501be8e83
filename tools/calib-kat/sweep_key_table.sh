#!/usr/bin/env bash
# Changes each byte of the word cipher's key table in turn (low bit flipped)
# and checks that the known-answer tests catch it. The source tree is left
# alone: a patched copy of calib/cipher_constants.cpp is compiled in a
# scratch directory and linked ahead of the library archive, so it replaces
# the archive's constants, together with the built known-answer test object.
#
# Usage: sweep_key_table.sh <build directory>   (test_calib built there)
# Exit status: 0 every byte caught, 1 otherwise.
set -euo pipefail

build=$(cd "${1:?usage: sweep_key_table.sh <build directory>}" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
test_obj=$build/tests/CMakeFiles/test_calib.dir/calib/calibration_known_answer_test.cpp.o
for f in "$test_obj" "$build/libdmfoq_core.a"; do
  [[ -f $f ]] || { echo "missing $f (build test_calib first)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints calib/cipher_constants.cpp with table byte $1 flipped (-1: as is).
patched() {
  python3 - "$src/calib/cipher_constants.cpp" "$1" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
which = int(sys.argv[2])
start = text.index("kKeyTable[kKeyTableSize] = {")
end = text.index("};", start)
body = list(re.finditer(r"0x[0-9A-Fa-f]{2}", text[start:end]))
assert len(body) == 183, len(body)
if which >= 0:
    m = body[which]
    flipped = "0x%02X" % (int(m.group(0), 16) ^ 1)
    text = text[:start + m.start()] + flipped + text[start + m.end():]
sys.stdout.write(text)
EOF
}

# Builds the known-answer test against the given table and runs its record
# cases; prints the failing cases, one a line.
run_with() {
  patched "$1" > "$work/constants.cpp"
  c++ -std=c++17 -O1 -I"$src" -c "$work/constants.cpp" -o "$work/constants.o"
  c++ "$test_obj" "$work/constants.o" "$build/libdmfoq_core.a" -lgtest_main -lgtest \
      -fopenmp -lpthread -o "$work/kat"
  "$work/kat" --gtest_filter='Records/CalibrationKnownAnswer.*' --gtest_brief=1 2>&1 |
      sed -n 's/^\[  FAILED  \] \(Records\/[^ ,]*\).*/\1/p' | sort -u || true
}

if [[ -n $(run_with -1) ]]; then
  echo "the unchanged table already fails the known-answer tests" >&2
  exit 1
fi
missed=0
for ((i = 0; i < 183; ++i)); do
  failed=$(run_with "$i")
  if [[ -z $failed ]]; then
    echo "byte $i: no known-answer test fails"
    missed=$((missed + 1))
  else
    records=$(sed 's/.*\///' <<<"$failed" | sort -u | paste -sd' ')
    echo "byte $i: $(wc -l <<<"$failed") failing, records $records"
  fi
done
echo "$((183 - missed)) of 183 changed table bytes fail a known-answer test"
[[ $missed -eq 0 ]]
