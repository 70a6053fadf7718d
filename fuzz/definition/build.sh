#!/usr/bin/env bash
# Builds OUTDIR/fuzz-definition: unpacking (and packing again) of stored window definitions
# and single texts from the language file, under libFuzzer and the sanitizers.
#   fuzz/definition/build.sh OUTDIR
#   OUTDIR/fuzz-definition -max_len=4096 COPY_OF_fuzz/definition/corpus
set -euo pipefail
out=${1:?usage: build.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fuzz/common.sh
. "$here/../common.sh"
fuzz_build "$out" definition "$here/DefinitionFuzz.cpp" \
  "$fuzz_root/core/lang/DefinitionPacking.cpp" "$fuzz_root/core/lang/FieldList.cpp" -- -lz
