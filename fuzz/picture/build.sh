#!/usr/bin/env bash
# Builds OUTDIR/fuzz-picture: the picture engine (format, entry parsing, FORMAT and DEFORMAT
# into each kind of variable) with the runtime's values, under libFuzzer and the sanitizers.
#   fuzz/picture/build.sh OUTDIR
#   OUTDIR/fuzz-picture -max_len=256 COPY_OF_fuzz/picture/corpus
set -euo pipefail
out=${1:?usage: build.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fuzz/common.sh
. "$here/../common.sh"
values="$fuzz_root/runtime/values"
fuzz_build "$out" picture "$here/PictureFuzz.cpp" \
  "$values"/{Number,Decimal,Date,FString,Var,Locale,Picture,Ini,Strings,Maths,Utf8}.cpp \
  "$fuzz_root"/runtime/data/{WholeFile,FileIoHook}.cpp -- -lz -lsqlite3
