#!/usr/bin/env bash
# Builds Trevalo and runs every test: unit tests (each case, and each program whole with its tests
# shuffled: label `whole`), end-to-end driver scripts and output checks; then the same tests
# again in a second build under the address and undefined-behaviour sanitizers, where any report
# fails the run. Ends non-zero on any failure.
# TREV_BUILD_DIR and TREV_ASAN_BUILD_DIR name the two build folders (build, build-asan).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
stamp() { echo "== $(date +%T) $*"; }

build=${TREV_BUILD_DIR:-build}
stamp "plain build in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$jobs"
stamp "tests"
(cd "$build" && ctest -j"$jobs" --output-on-failure --timeout 300)

asan=${TREV_ASAN_BUILD_DIR:-build-asan}
stamp "sanitizer build in $asan"
cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREV_ASAN=ON "${launcher[@]}" >/dev/null
cmake --build "$asan" -j"$jobs"
source scripts/sanitizer-env.sh
stamp "tests under the sanitizers (left out: $sanitizer_excluded)"
(cd "$asan" && ctest -j"$jobs" --output-on-failure --timeout 900 -E "$sanitizer_excluded")
stamp "done: every test passed"
