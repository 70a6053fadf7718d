#!/usr/bin/env bash
# Builds every fuzz target (pictures, INI files, stored definitions, trevzip's archive
# reading, the code imports' lines, the restore's and the backup's journals, the restore's check
# of a data file) into a temporary folder and runs each for SECONDS (default 10) on a copy of its
# seed corpus in the tree. Exits non-zero when a target does not build or finds a fault; the
# input that shows the fault is printed in base64, and then the run keeps its work files where
# the targets found it (the folders are named at the end); a run that finds nothing removes them.
#   bash fuzz/run.sh [SECONDS]          e.g. bash fuzz/run.sh 600 for a longer run
# CXX chooses the compiler (default clang++, through ccache when it is installed).
set -euo pipefail
seconds=${1:-10}
here=$(cd "$(dirname "$0")" && pwd)
if [[ -z ${CXX:-} ]]; then
  CXX=clang++
  command -v ccache >/dev/null && CXX="ccache clang++"
  export CXX
fi
work=$(mktemp -d /tmp/trev-fuzz-XXXXXX)
# The targets' own files (written for every input) go to memory where the system offers it.
scratch=$(mktemp -d /dev/shm/trev-fuzz-XXXXXX 2>/dev/null || mktemp -d "$work/scratch-XXXXXX")
failed=0
finish() {
  if ((failed)); then
    echo "== kept for the findings: $work (inputs in found-*, logs *.log) and the targets' files in $scratch"
  else
    rm -rf -- "$work" "$scratch"
  fi
}
trap finish EXIT

targets=(picture ini definition zip import restore-journal backup-journal archive-check)
declare -A maxlen=([picture]=256 [ini]=4096 [definition]=4096 [zip]=65536 [import]=4096 [restore-journal]=4096
  [backup-journal]=4096 [archive-check]=65536)
for t in "${targets[@]}"; do
  echo "== building fuzz-$t"
  bash "$here/$t/build.sh" "$work"
done

for t in "${targets[@]}"; do
  echo "== fuzz-$t for ${seconds}s"
  mkdir -p "$work/corpus-$t" "$work/found-$t"
  cp -R "$here/$t/corpus/." "$work/corpus-$t/"
  if ! TMPDIR="$scratch" "$work/fuzz-$t" -max_total_time="$seconds" -max_len="${maxlen[$t]}" -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/found-$t/" "$work/corpus-$t" 2>"$work/$t.log"; then
    failed=1
    tail -n 60 "$work/$t.log"
    for f in "$work/found-$t"/*; do
      [[ -f $f ]] && echo "input $(basename "$f") (base64): $(base64 -w0 "$f")"
    done
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+ +DONE' "$work/$t.log" | tail -n 2 || true
  fi
done
exit "$failed"
