#!/usr/bin/env bash
# The shared library exports the dmFoq_ functions and __sw_bind__ and nothing
# else of its own. NM names the nm for the library's target (a cross build's own).
set -euo pipefail
lib=$1
expected="__sw_bind__ dmFoq_Close dmFoq_ExposureInfo_Set dmFoq_Init dmFoq_PV_Para1_Get
dmFoq_PV_Para1_Set dmFoq_PV_Para2_Get dmFoq_PV_Para2_Set dmFoq_PatternType_Set
dmFoq_ReFocusGen dmFoq_ReFocusGenYCC444Sep dmFoq_ReFocusPreProcess
dmFoq_ReFocusPreProcessYCC444Sep dmFoq_SpeedMode_Set dmFoq_VersionInfo_Get
dmFoq_VirtualCamPara_Set"
# Defined symbols in the text/data sections; sanitizer runtimes add their own
# interceptors in instrumented builds, which are not the library's.
actual=$("${NM:-nm}" -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' \
         | grep -Ev '^(__asan|__ubsan|__tsan|__sanitizer|__lsan|_init$|_fini$|_edata$|_end$|__bss_start$)' | sort)
want=$(echo $expected | tr ' ' '\n' | sort)
if [ "$actual" != "$want" ]; then
  echo "exported symbols differ:"; diff <(echo "$want") <(echo "$actual") || true
  exit 1
fi
echo "16 exported symbols as expected"
