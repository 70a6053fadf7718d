#!/usr/bin/env bash
# Builds Trevalo under ThreadSanitizer in its own folder (TREV_TSAN_BUILD_DIR, default
# build-tsan) and runs the headless driver scripts and the unit tests of runtime/ and
# maintenance/ there. Every race report fails the run; what is left out or suppressed, and
# why, is in scripts/tsan.supp. Not part of scripts/test.sh: run it by hand after changing
# threads, locks or what crosses between them.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
build=${TREV_TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREV_TSAN=ON "${launcher[@]}" >/dev/null
# The build runs tools of its own (icons drawn through Qt's thread pool, uninstrumented): what
# they report is Qt's business, not a finding of this run.
TSAN_OPTIONS=report_bugs=0 cmake --build "$build" -j"$jobs"
export TSAN_OPTIONS="halt_on_error=0:exitcode=66:second_deadlock_stack=1:suppressions=$here/scripts/tsan.supp"
status=0
echo "== headless driver scripts"
(cd "$build" && ctest -j"$jobs" -L '^drive$' -LE 'drive-qt' --output-on-failure --timeout 900) || status=1
echo "== unit tests of runtime/ and maintenance/"
export QT_QPA_PLATFORM=offscreen TREV_BIN_DIR="$PWD/$build/bin"
for t in trev_values_tests trev_data_tests trev_window_tests trev_browse_tests trev_report_tests \
  trev_backup_tests trev_convert_tests; do
  if (cd "$build/tests" && "./$t" >"$t.tsan.log" 2>&1); then
    echo "  $t: passed"
  else
    echo "  $t: FAILED ($build/tests/$t.tsan.log)"
    grep -E '^WARNING: ThreadSanitizer|^\[  FAILED' "$build/tests/$t.tsan.log" | sort | uniq -c | head -20
    status=1
  fi
done
exit "$status"
