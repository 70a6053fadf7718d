#!/usr/bin/env bash
# Shows that the sanitizer build catches what it is there for: a small unit test built with the
# sanitizer build's compiler and flags, run in the environment scripts/test.sh runs its tests in,
# must pass as written and fail, naming the fault, once a use after free or a signed overflow is
# planted in it. Usage: sanitize-selftest.sh CXX FLAG...  (ctest sanitize.catches passes both)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cxx=${1:?compiler}
shift
source "$here/sanitizer-env.sh"
tmp=$(mktemp -d)
trap 'rm -rf -- "$tmp"' EXIT

# plant CASE: the sample test with CASE's fault in it ("none" leaves it sound).
plant() {
  cat <<CPP
#include <gtest/gtest.h>
#include <climits>
#include <memory>
#include <vector>
volatile int fault = 0;  // read at run time, so the compiler cannot see the fault coming
int total(const std::vector<int>& v, int extra) {
  int sum = extra;
  for (int x : v) sum += x;
  return sum;
}
TEST(Planted, Sum) {
  auto v = std::make_unique<std::vector<int>>(std::vector<int>{1, 2, 3});
  const std::vector<int>* seen = v.get();
  int extra = fault;
$(case $1 in
    use-after-free) echo '  v.reset();  // planted: the list is read after it was freed' ;;
    signed-overflow) echo '  extra += INT_MAX;  // planted: the sum goes past INT_MAX' ;;
  esac)
  EXPECT_NE(total(*seen, extra), 0);
}
CPP
}

status=0
for c in none use-after-free signed-overflow; do
  plant "$c" >"$tmp/$c.cpp"
  "$cxx" -std=c++20 -O1 -g "$@" "$tmp/$c.cpp" -o "$tmp/$c" -lgtest -lgtest_main -pthread
  set +e
  "$tmp/$c" >"$tmp/$c.out" 2>&1
  rc=$?
  set -e
  case $c in
    none) want='' ;;
    use-after-free) want='heap-use-after-free' ;;
    signed-overflow) want='signed integer overflow' ;;
  esac
  if [ -z "$want" ]; then
    [ "$rc" -eq 0 ] || { echo "the sound sample failed ($rc):"; cat "$tmp/$c.out"; status=1; }
  elif [ "$rc" -eq 0 ]; then
    echo "a planted $c passed"; status=1
  elif ! grep -q "$want" "$tmp/$c.out"; then
    echo "a planted $c failed without naming it ($rc):"; cat "$tmp/$c.out"; status=1
  else
    echo "the sanitizer build catches a planted $c"
  fi
done
exit "$status"
