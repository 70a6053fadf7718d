#!/usr/bin/env bash
# Runs every unit-test program of a build whole, as one process, its tests in a shuffled order,
# so that a test passing only because an earlier one left (or did not leave) something behind
# fails here. Prints each program's seed; the same order again: --gtest_random_seed=SEED.
# Usage: gtest-shuffled.sh BUILD_DIR [ROUNDS] [SEED]  (a SEED repeats one order in every round)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
rounds=${2:-1}
fixed=${3:-}
jobs=${TREV_TEST_JOBS:-$(nproc)}
logs=$(mktemp -d)
trap 'rm -rf -- "$logs"' EXIT
mapfile -t programs < <(find "$build/tests" -maxdepth 1 -type f -perm -u+x -not -name '*.so*' -printf '%f\n' | sort)
[ "${#programs[@]}" -gt 0 ] || { echo "no test programs in $build/tests"; exit 1; }
export QT_QPA_PLATFORM=offscreen TREV_BIN_DIR="$build/bin"
failed=0
for ((round = 1; round <= rounds; round++)); do
  : >"$logs/list"
  for p in "${programs[@]}"; do
    seed=${fixed:-$((RANDOM % 99999 + 1))}
    echo "$p $seed" >>"$logs/list"
  done
  # One program a job; a job's log is kept only when it fails.
  if ! BUILD=$build LOGS=$logs xargs -P "$jobs" -L 1 bash -c '
      cd "$BUILD/tests" && timeout 900 "./$1" --gtest_shuffle --gtest_random_seed="$2" >"$LOGS/$1.log" 2>&1 \
        && echo "  $1 seed $2: passed" || { echo "  $1 seed $2: FAILED"; exit 1; }' _ \
      <"$logs/list" >"$logs/out" 2>&1; then
    failed=1
  fi
  echo "shuffled round $round of $rounds:"
  sort "$logs/out"
  while read -r p seed; do
    if grep -q "^  $p seed $seed: FAILED" "$logs/out"; then
      echo "---- $p (--gtest_shuffle --gtest_random_seed=$seed) ----"
      grep -E '^\[  FAILED|Failure|^==[0-9]+==|runtime error|terminate' "$logs/$p.log" | head -40 || tail -40 "$logs/$p.log"
    fi
  done <"$logs/list"
done
exit "$failed"
