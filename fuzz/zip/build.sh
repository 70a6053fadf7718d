#!/usr/bin/env bash
# Builds OUTDIR/fuzz-zip: trevzip's archive reading (-test and -ext) under libFuzzer with
# the address and undefined-behaviour sanitizers. libzip is the system's, not instrumented.
#   fuzz/zip/build.sh OUTDIR
#   OUTDIR/fuzz-zip -max_len=65536 COPY_OF_fuzz/zip/corpus
set -euo pipefail
out=${1:?usage: build.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fuzz/common.sh
. "$here/../common.sh"
zip="$fuzz_root/kits/zip"
read -r -a fuzz_cflags <<<"-I$fuzz_root $(pkg-config --cflags libzip)"
read -r -a libs <<<"$(pkg-config --libs libzip)"
fuzz_build "$out" zip "$here/ZipFuzz.cpp" \
  "$zip"/{ArchiveLimits,EntryCheck,EntryName,ZipExtract,ZipHandle,ZipTest}.cpp \
  "$fuzz_root/runtime/values/PrintableName.cpp" "$fuzz_root/runtime/values/Utf8.cpp" -- "${libs[@]}"
