#!/usr/bin/env bash
# Start-up benchmark of trev: builds it and prints the time from starting the program to its
# login window painted, against a bare Qt window's first paint; the frame shown after the
# login; memory; and the login's timing. Ends with status 1 when a goal is missed.
# Usage: bench/startup/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${TREV_BUILD_DIR:-build-rel}  # a Release build, as the figures are taken
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target trev_startup_bench trev_startup_bare >/dev/null
exec "$build/bin/trev_startup_bench" "$@"
