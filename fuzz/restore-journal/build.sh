#!/usr/bin/env bash
# Builds OUTDIR/fuzz-restore-journal: the restore's journal read and finished (RestoreJournal,
# DataSet) under libFuzzer with the address and undefined-behaviour sanitizers.
#   fuzz/restore-journal/build.sh OUTDIR
#   OUTDIR/fuzz-restore-journal -max_len=4096 COPY_OF_fuzz/restore-journal/corpus
set -euo pipefail
out=${1:?usage: build.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fuzz/common.sh
. "$here/../common.sh"
data="$fuzz_root/runtime/data"
fuzz_build "$out" restore-journal "$here/RestoreJournalFuzz.cpp" \
  "$data"/{DataSet,RestoreJournal,WholeFile,FileIoHook,FileError}.cpp "$fuzz_root/runtime/values/PrintableName.cpp" "$fuzz_root/runtime/values/Utf8.cpp" -- -lsqlite3
