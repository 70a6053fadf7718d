#!/usr/bin/env bash
# Pictures of Trevalo: under Xvfb the first-account dialog and the frame with a tool open, in
# English and in Afrikaans; then every registered window in both languages as it opens, the
# message box its Calculate gives on empty input, the frame and the calculator after a
# calculation, with an index page (index.html) that shows them side by side.
# Usage: scripts/screenshots.sh [OUT_FOLDER] (default build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TREV_BUILD_DIR:-build}
out=$(mkdir -p "${1:-$build/screenshots}" && cd "${1:-$build/screenshots}" && pwd)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target trev trev-screens trev-layout-check
screens=$(cd "$build/bin" && pwd)/trev-screens
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# A window manager, when there is one, gives top-level windows their title bars.
wm=$(command -v openbox || true)
run() {
  (cd "$data" && xvfb-run -a -s "-screen 0 1280x860x24 -dpi 96" env QT_QPA_PLATFORM=xcb sh -c \
    'if [ -n "$1" ]; then "$1" >/dev/null 2>&1 & sleep 1; fi; exec "$2" "$3" "$4"' sh "$wm" "$screens" "$out" "$1")
}
run 1   # first start: the first account, then the frame in English
run 2   # the same user logs in; the frame in Afrikaans
# Every window, drawn offscreen; it checks each one's layout on the way and writes index.html.
"$build/bin/trev-layout-check" --shots "$out" || echo "screenshots.sh: the layout check found problems (above)" >&2
# The beef index's entries with their computed figures, by the name the pictures know them by.
if [ -f "$out/IndexEntryBrowse-en.png" ]; then cp "$out/IndexEntryBrowse-en.png" "$out/beef-entries.png"; fi
# The calendar on a month of six rows with a note on the selected day.
if [ -f "$out/DiaryCalendar-en.png" ]; then cp "$out/DiaryCalendar-en.png" "$out/calendar.png"; fi
# A statistics project's pairs with their figures and graph.
if [ -f "$out/ProjectEntries-en.png" ]; then cp "$out/ProjectEntries-en.png" "$out/stats-graph.png"; fi
ls "$out"/*.png
echo "index: $out/index.html"
