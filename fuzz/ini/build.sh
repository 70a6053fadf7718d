#!/usr/bin/env bash
# Builds OUTDIR/fuzz-ini: INI reading and writing (IniFile) under libFuzzer and the sanitizers.
#   fuzz/ini/build.sh OUTDIR
#   OUTDIR/fuzz-ini -max_len=4096 COPY_OF_fuzz/ini/corpus
set -euo pipefail
out=${1:?usage: build.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fuzz/common.sh
. "$here/../common.sh"
values="$fuzz_root/runtime/values"
fuzz_build "$out" ini "$here/IniFuzz.cpp" \
  "$values"/{Number,Decimal,Date,FString,Var,Locale,Picture,Ini,Strings,Maths,Utf8}.cpp \
  "$fuzz_root"/runtime/data/{WholeFile,FileIoHook}.cpp -- -lz -lsqlite3
