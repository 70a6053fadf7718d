#!/usr/bin/env bash
# Builds OUTDIR/fuzz-archive-check: the restore's check of a data file (ArchiveCheck and the
# conversion of an older one, with the data model and layer they ask) under libFuzzer with the
# address and undefined-behaviour sanitizers. SQLite is the system's, not instrumented.
#   fuzz/archive-check/build.sh OUTDIR
#   OUTDIR/fuzz-archive-check -max_len=65536 COPY_OF_fuzz/archive-check/corpus
set -euo pipefail
out=${1:?usage: build.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fuzz/common.sh
. "$here/../common.sh"
root=$fuzz_root
# The header that includes every record of the model, made from its list as the build makes it.
bash "$root/core/model/record-headers.sh" "$root/core/model/ModelFiles.def" "$out/generated/core/model/ModelFileRecords.h"
fuzz_cflags=(-I"$out/generated")
sources=("$root"/runtime/values/*.cpp "$root"/runtime/data/*.cpp "$root"/core/model/*.cpp)
fuzz_build "$out" archive-check "$here/ArchiveCheckFuzz.cpp" "$root/maintenance/backup/ArchiveCheck.cpp" \
  "$root/maintenance/backup/ReadyDataFiles.cpp" \
  "${sources[@]}" -- -lsqlite3 -lz
