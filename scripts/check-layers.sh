#!/usr/bin/env bash
# Names every include that reaches up the folder layers: the desktop draws runtime windows and
# knows nothing of the frame, the tools or the programs over it; the reports read the data
# model, never a tool's own headers. Usage: check-layers.sh ROOT
set -uo pipefail
root=${1:-.}
bad=0
check() {  # FOLDER PATTERN-OF-FOLDERS-IT-MUST-NOT-INCLUDE
  local hits
  hits=$(cd "$root" && grep -rnE "#include \"($2)/" "$1" --include='*.cpp' --include='*.h' 2>/dev/null)
  if [ -n "$hits" ]; then
    printf 'reaches up from %s/:\n%s\n' "$1" "$hits"
    bad=1
  fi
}
check desktop 'core|program|app|financial|farm|reports|reference|maintenance|fileutil'
check reports 'financial|farm|reference|program|app'
[ "$bad" = 0 ] && echo "every include keeps to its layer"
exit "$bad"
