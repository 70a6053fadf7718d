#!/usr/bin/env bash
# Pictures of the report previewer under Xvfb, in English and Afrikaans: the list of important
# dates (200 names, seven pages) in the 1-, 4- and 6-page layouts and at zoom 2.0.
# Usage: scripts/preview-shots.sh [OUT_FOLDER] (default build/preview-shots)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TREV_BUILD_DIR:-build}
out=$(mkdir -p "${1:-$build/preview-shots}" && cd "${1:-$build/preview-shots}" && pwd)
shot="$(pwd)/scripts/xshot.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# script LANGUAGE SUFFIX: the driver script that shows each view and pictures the screen.
script() {
  echo "language $1"
  for _ in 1 2 3 4; do echo "start AddImportantDates"; done
  cat <<DRIVE
start PrintDates
window $3
press ?PAGESBUTTON
answer 1
run python3 "$shot" "$out/layout1-$2.png"
press ?PAGESBUTTON
answer 5
run python3 "$shot" "$out/layout4-$2.png"
press ?PAGESBUTTON
answer 6
run python3 "$shot" "$out/layout6-$2.png"
press ?PAGESBUTTON
answer 1
press ?ZOOMIN
press ?ZOOMIN
press ?ZOOMIN
press ?ZOOMIN
run python3 "$shot" "$out/zoom2-$2.png"
expect-exit 0
press ?CLOSEBUTTON
DRIVE
}
script 1 en "Report Preview" > "$work/en.drive"
script 2 af "Verslagvoorskou" > "$work/af.drive"
for lang in en af; do
  xvfb-run -a -s "-screen 0 1280x900x24 -dpi 96" sh -c \
    'exec "$1" "$2" --desktop qt --display "$DISPLAY"' sh "$build/bin/trev-drive" "$work/$lang.drive"
done
ls "$out"/*.png
