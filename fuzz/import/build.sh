#!/usr/bin/env bash
# Builds OUTDIR/fuzz-import: the postal and dialling-code imports' line reading and fields
# (ImportLineReader, ReadPostalLine, ReadTelLine) and a refused name's message under libFuzzer
# and the sanitizers.
#   fuzz/import/build.sh OUTDIR
#   OUTDIR/fuzz-import -max_len=4096 COPY_OF_fuzz/import/corpus
set -euo pipefail
out=${1:?usage: build.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fuzz/common.sh
. "$here/../common.sh"
fuzz_build "$out" import "$here/ImportFuzz.cpp" "$fuzz_root/reference/CodeImportText.cpp" \
  "$fuzz_root/runtime/values/FString.cpp" "$fuzz_root/runtime/values/PrintableName.cpp" "$fuzz_root/runtime/values/Utf8.cpp"
