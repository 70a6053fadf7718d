#!/usr/bin/env bash
# Checks the README's set-up on a fresh Debian 12 (bookworm): debootstraps a minimal root into a
# folder of its own, copies this checkout's HEAD into it (git archive: commit first), runs the
# test command `bash scripts/test.sh` there, then starts the run command `bash scripts/run.sh`
# under Xvfb on an empty data directory and waits for its first-account window (its title read
# with xwininfo, the screen pictured). Run by hand, as root, with the package registry at hand;
# it takes about an hour.
#   bash scripts/fresh-check.sh [--keep]
# --keep leaves the root for inspection (nothing stays mounted: every mount is made in a private
# mount namespace and goes with it). The logs and the picture stay in the folder it names.
set -euo pipefail

title="First account"

if [[ ${1:-} == --inside ]]; then
  # In the private mount namespace: every mount below goes when this process tree ends.
  work=$2
  root=$work/root
  log() { echo "== $(date +%T) $*"; }

  mirror=$( (grep -hsE '^[[:space:]]*URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}'
    sed -E 's/\[[^]]*\]//' /etc/apt/sources.list 2>/dev/null | awk '$1 == "deb" {print $2}') |
    grep -v -- -security | head -n 1 || true)
  mirror=${mirror:-http://deb.debian.org/debian}
  # The host's apt proxy, if any, for debootstrap's own downloads.
  eval "$(apt-config shell http_proxy Acquire::http::Proxy https_proxy Acquire::https::Proxy)"
  if [[ -n ${http_proxy:-} ]]; then export http_proxy; fi
  if [[ -n ${https_proxy:-} ]]; then export https_proxy; fi

  log "debootstrap --variant=minbase bookworm from $mirror"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log"; exit 1; }

  # The host's sources and apt settings (mirror, proxy, validity), so the root reaches the same
  # mirror as the host.
  rm -f "$root/etc/apt/sources.list"
  if [[ -f /etc/apt/sources.list ]]; then cp /etc/apt/sources.list "$root/etc/apt/"; fi
  for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    cp "$f" "$root/etc/apt/sources.list.d/"
    # A keyring the sources name that the root lacks.
    grep -hoiE '(signed-by[=:] *)[^] ]+' "$f" | sed -E 's/^[^=:]*[=:] *//' | while read -r key; do
      if [[ -f $key && ! -e $root$key ]]; then
        mkdir -p "$root$(dirname "$key")"
        cp "$key" "$root$key"
      fi
    done || true
  done
  if [[ -f /etc/apt/apt.conf ]]; then cp /etc/apt/apt.conf "$root/etc/apt/"; fi
  for f in /etc/apt/apt.conf.d/*; do
    if [[ -f $f ]] && grep -qi 'Acquire::' "$f"; then cp "$f" "$root/etc/apt/apt.conf.d/"; fi
  done
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  # No service starts inside the root.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"

  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys" 2>/dev/null || mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"

  mkdir "$root/root/trevalo"
  tar -x -C "$root/root/trevalo" -f "$work/tree.tar"

  # A clean environment, as a new user's shell would have it (no locale is set up).
  inroot() {
    chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "$1"
  }

  log "bash scripts/test.sh (log: $work/test.log)"
  set +e
  inroot 'cd /root/trevalo && bash scripts/test.sh' >"$work/test.log" 2>&1
  echo $? >"$work/test.rc"
  set -e
  log "test command ended with $(cat "$work/test.rc")"

  # The run command on an empty data directory, under Xvfb; xwininfo (x11-utils) is the check's
  # own tool, not the program's.
  log "bash scripts/run.sh under Xvfb (log: $work/run.log)"
  inroot 'DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends x11-utils' \
    >"$work/x11-utils.log" 2>&1
  set +e
  inroot "$(
    cat <<RUN
cd /root/trevalo
# -displayfd picks a free display: X's abstract sockets are shared with the host.
Xvfb -displayfd 3 -screen 0 1280x860x24 -nolisten tcp 3>/tmp/display 2>/tmp/xvfb.log &
xvfb=\$!
for _ in \$(seq 50); do [ -s /tmp/display ] && break; sleep 0.2; done
export DISPLAY=:\$(head -n 1 /tmp/display)
TREV_DATA_DIR=/root/trev-data QT_QPA_PLATFORM=xcb bash scripts/run.sh >/root/run.log 2>&1 &
run=\$!
found=1
# run.sh builds first (the test command has built it already): up to 30 minutes.
for _ in \$(seq 1800); do
  if xwininfo -root -tree 2>/dev/null | grep -F '"$title"' >/root/window.txt; then found=0; break; fi
  kill -0 \$run 2>/dev/null || break
  sleep 1
done
sleep 1
python3 scripts/xshot.py /root/first-account.png || true
kill \$run 2>/dev/null
wait \$run 2>/dev/null
kill \$xvfb 2>/dev/null
wait \$xvfb 2>/dev/null
exit \$found
RUN
  )"
  echo $? >"$work/run.rc"
  set -e
  for f in run.log window.txt first-account.png; do
    if [[ -f $root/root/$f ]]; then cp "$root/root/$f" "$work/$f"; fi
  done
  exit 0
fi

keep=0
for a in "$@"; do
  case $a in
    --keep) keep=1 ;;
    *) echo "usage: bash scripts/fresh-check.sh [--keep]" >&2; exit 2 ;;
  esac
done
[[ $(id -u) -eq 0 ]] || { echo "fresh-check.sh: needs root (debootstrap, chroot, mounts)" >&2; exit 2; }
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap >/dev/null
fi
[[ -z $(git -C "$repo" status --porcelain) ]] || echo "fresh-check.sh: uncommitted changes are left out (HEAD is checked)"

began=$(date +%s)
work=$(mktemp -d /var/tmp/trev-fresh-XXXXXX)
root=$work/root
echo "fresh-check.sh: $(git -C "$repo" rev-parse --short HEAD) in $work"

# Removes the root this run made, and only once nothing is mounted below it.
cleanup() {
  rm -f -- "$work/tree.tar"
  [[ $keep -eq 1 || ! -d $root ]] && return
  if findmnt -rn -o TARGET | awk -v r="$root" '$0 == r || index($0, r "/") == 1' | grep -q .; then
    echo "fresh-check.sh: something is still mounted below $root; left in place" >&2
    return
  fi
  rm -rf --one-file-system -- "$root"
}
trap cleanup EXIT

git -C "$repo" archive --format=tar HEAD >"$work/tree.tar"
set +e
unshare --mount --propagation private bash "$repo/scripts/fresh-check.sh" --inside "$work"
inside=$?
set -e

testrc=$(cat "$work/test.rc" 2>/dev/null || echo none)
runrc=$(cat "$work/run.rc" 2>/dev/null || echo none)
echo "== last lines of the test command"
tail -n 15 "$work/test.log" 2>/dev/null || true
echo "== the run command's window"
if [[ $runrc == 0 ]]; then
  sed 's/^ *//' "$work/window.txt"
  echo "picture: $work/first-account.png"
else
  echo "no window titled \"$title\"; last lines of $work/run.log:"
  tail -n 15 "$work/run.log" 2>/dev/null || true
fi
elapsed=$(($(date +%s) - began))
printf '== wall time %dh%02dm%02ds\n' $((elapsed / 3600)) $((elapsed % 3600 / 60)) $((elapsed % 60))
if [[ $keep -eq 1 ]]; then echo "root kept: $root (chroot $root /bin/bash)"; fi
echo "logs: $work"
if [[ $inside == 0 && $testrc == 0 && $runrc == 0 ]]; then
  echo "PASS: the test command passes and the run command reaches the first-account window"
  exit 0
fi
echo "FAIL: test command $testrc, first-account window $runrc (0 is good), setup $inside"
exit 1
