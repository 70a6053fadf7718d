# shellcheck shell=bash
# Sourced by fuzz/*/build.sh. fuzz_build OUTDIR NAME SOURCE... [-- LINK_ARGUMENT...] builds
# OUTDIR/fuzz-NAME under libFuzzer with the address and undefined-behaviour sanitizers. Each
# source is compiled on its own (at most FUZZ_JOBS at a time, default 4), so that a CXX of
# "ccache clang++" reuses the objects of the last build. A script may set fuzz_cflags (an
# array) for more compile flags.
fuzz_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

fuzz_cflags=()

fuzz_build() {
  local out=$1 name=$2
  shift 2
  local sources=()
  while (($#)) && [[ $1 != -- ]]; do
    sources+=("$1")
    shift
  done
  (($#)) && shift
  local objdir="$out/obj/$name" objects=() running=0 i=0 obj
  mkdir -p "$objdir"
  for src in "${sources[@]}"; do
    obj="$objdir/$i-$(basename "$src" .cpp).o"
    i=$((i + 1))
    objects+=("$obj")
    # shellcheck disable=SC2086
    ${CXX:-clang++} -std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined \
      -fno-sanitize-recover=undefined -I"$fuzz_root" "${fuzz_cflags[@]}" -c "$src" -o "$obj" &
    running=$((running + 1))
    if ((running >= ${FUZZ_JOBS:-4})); then
      wait -n
      running=$((running - 1))
    fi
  done
  while ((running > 0)); do
    wait -n
    running=$((running - 1))
  done
  # shellcheck disable=SC2086
  ${CXX:-clang++} -fsanitize=fuzzer,address,undefined "${objects[@]}" "$@" -o "$out/fuzz-$name"
}
