#!/bin/sh
# Pictures the desktop sample: a frame with a tool window holding every control kind, and a
# second tool waiting on its message box. Usage: desktop/screenshot.sh [BUILD_DIR] [OUT.png]
set -e
build=${1:-build}
out=${2:-desktop-sample.png}
sample="$build/bin/trev-desktop-sample"
[ -x "$sample" ] || cmake --build "$build" --target trev-desktop-sample
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x1000x24 -dpi 96" env QT_QPA_PLATFORM=xcb "$sample" --screenshot "$out"
else
  QT_QPA_PLATFORM=offscreen "$sample" --screenshot "$out"
fi
