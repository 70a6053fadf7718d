# Sourced: the environment under which the sanitizer build's tests run (scripts/test.sh,
# scripts/sanitize-selftest.sh). Any report ends the process with a failure.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:exitcode=86:detect_leaks=1:strict_init_order=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"
export LSAN_OPTIONS="suppressions=$here/sanitizers.supp:print_suppressions=0"
# The ctest -E regex of the tests left out, from the lines "#exclude: REGEX -- reason".
sanitizer_excluded=$(sed -n 's/^#exclude: \(.*\) -- .*/\1/p' "$here/sanitizers.supp" | paste -sd'|')
