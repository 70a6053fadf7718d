#!/usr/bin/env bash
# x11-run.sh COMMAND ARGS...: runs COMMAND on an X display of its own: Xvfb on a display number
# it picks free itself (-displayfd, safe under parallel tests), 1920x1080 at 96 dpi as the
# offscreen runs, with openbox as the window manager. Both end with the command; its exit
# status is the command's.
set -u
work=$(mktemp -d)
xvfb=
wm=
finish() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
number=$(head -n1 "$work/display" 2>/dev/null | tr -dc 0-9)
if [ -z "$number" ]; then
  echo "x11-run.sh: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 2
fi
export DISPLAY=":$number"
# A private settings folder keeps openbox from reading or writing the user's.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
# Ready once it has named itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm" 2>/dev/null || break
  sleep 0.05
done
if ! kill -0 "$wm" 2>/dev/null; then
  echo "x11-run.sh: openbox did not start" >&2
  cat "$work/wm.log" >&2
  exit 2
fi
"$@"
