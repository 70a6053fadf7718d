#!/usr/bin/env bash
# Shows that the format check catches a file put out of format: it must pass on a small tree
# in format and fail, naming the file, once the file is disturbed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf -- "$tmp"' EXIT
cp "$here/../.clang-format" "$tmp/.clang-format"
printf '#include <string>\n\nint twice(int n) { return n * 2; }\n' >"$tmp/sample.cpp"
bash "$here/check-format.sh" "$tmp" >/dev/null || { echo "a file in format was refused"; exit 1; }
printf 'int   thrice( int n ){return n*3;}\n' >>"$tmp/sample.cpp"
if out=$(bash "$here/check-format.sh" "$tmp"); then
  echo "a file out of format passed"; exit 1
fi
grep -q 'out of format: sample.cpp' <<<"$out" || { echo "the failure does not name the file: $out"; exit 1; }
echo "the format check catches a file out of format"
