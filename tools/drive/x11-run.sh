#!/usr/bin/env bash
# x11-run.sh COMMAND ARGS...: runs COMMAND on an X display of its own: Xvfb on a display number
# it picks free itself (-displayfd, safe under parallel tests), 1920x1080 at 96 dpi as the
# offscreen runs, with openbox as the window manager. Both end with the command; its exit
# status is the command's.
set -u
work=$(mktemp -d)
xvfb=
wm=
stop() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  wm= xvfb=
}
trap 'stop; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT
# A private settings folder keeps openbox from reading or writing the user's.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"

# One try: the server, then the window manager once the display answers. A number freed by a
# server that is still going away can be taken while its socket is removed: then try again.
start() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || return 1
    sleep 0.05
  done
  local number
  number=$(head -n1 "$work/display" | tr -dc 0-9)
  [ -n "$number" ] || return 1
  export DISPLAY=":$number"
  xprop -root >/dev/null 2>&1 || return 1
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm=$!
  # Ready once it has named itself on the root window.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
for try in 1 2 3 4 5; do
  start && break
  stop
  if [ "$try" = 5 ]; then
    echo "x11-run.sh: no X display with a window manager could be started" >&2
    cat "$work/xvfb.log" "$work/wm.log" >&2 2>/dev/null
    exit 2
  fi
  sleep 0.2
done
"$@"
