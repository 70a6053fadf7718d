#!/usr/bin/env bash
# Checks that every C++ file under ROOT (default: this checkout) is in the tree's format
# (.clang-format at ROOT). Prints each file out of format and how to fix it; exit 1 if any.
#   bash scripts/check-format.sh [ROOT]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  # Not a checkout (a copy made by git archive): build folders, whatever their names, are
  # known by their CMakeCache.txt and left out with what the build generated in them.
  prune=()
  while IFS= read -r dir; do prune+=(-path "$dir" -prune -o); done < <(find . -name CMakeCache.txt -printf '%h\n')
  mapfile -t files < <(find . "${prune[@]}" \( -name '*.cpp' -o -name '*.h' \) -type f -print | sed 's#^\./##')
fi
[ ${#files[@]} -gt 0 ] || { echo "no C++ files under $root"; exit 0; }
# clang-format stops at the first file out of format: each file is checked on its own, in parallel.
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -n 1 sh -c \
    'clang-format --style="file:$0/.clang-format" --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' "$root" |
  sort)
if [ ${#bad[@]} -gt 0 ]; then
  printf 'out of format: %s\n' "${bad[@]}"
  echo "fix with: clang-format -i --style=file:$root/.clang-format FILE..."
  exit 1
fi
echo "${#files[@]} files in format"
