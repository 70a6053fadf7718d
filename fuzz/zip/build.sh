#!/usr/bin/env bash
# Builds OUTDIR/fuzz-zip: trevzip's archive reading (-test and -ext) under libFuzzer with
# the address and undefined-behaviour sanitizers. libzip is the system's, not instrumented.
#   fuzz/zip/build.sh OUTDIR
#   OUTDIR/fuzz-zip -max_len=65536 fuzz/zip/corpus      (a copy of the corpus keeps it clean)
set -euo pipefail
out=${1:?usage: build.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
mkdir -p "$out"
zip="$root/kits/zip"
# shellcheck disable=SC2046
"${CXX:-clang++}" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$here/ZipFuzz.cpp" \
  "$zip/ArchiveLimits.cpp" "$zip/EntryName.cpp" "$zip/ZipExtract.cpp" "$zip/ZipHandle.cpp" "$zip/ZipTest.cpp" \
  $(pkg-config --cflags --libs libzip) -o "$out/fuzz-zip"
