#!/usr/bin/env bash
# Builds OUTDIR/fuzz-backup-journal: the backup's journal read and judged (BackupJournal)
# under libFuzzer with the address and undefined-behaviour sanitizers.
#   fuzz/backup-journal/build.sh OUTDIR
#   OUTDIR/fuzz-backup-journal -max_len=4096 COPY_OF_fuzz/backup-journal/corpus
set -euo pipefail
out=${1:?usage: build.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fuzz/common.sh
. "$here/../common.sh"
fuzz_build "$out" backup-journal "$here/BackupJournalFuzz.cpp" \
  "$fuzz_root/maintenance/backup/BackupJournal.cpp" "$fuzz_root/runtime/values/PrintableName.cpp" "$fuzz_root/runtime/values/Utf8.cpp"
