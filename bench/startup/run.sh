#!/usr/bin/env bash
# Start-up benchmark of trev: builds it and prints the time from starting the program to its
# frame being shown, and the memory then in use. Usage: bench/startup/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${TREV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target trev_startup_bench >/dev/null
exec "$build/bin/trev_startup_bench" "$@"
