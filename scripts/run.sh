#!/usr/bin/env bash
# Builds Trevalo and starts it on a ready data directory ($TREV_DATA_DIR, or
# ~/.local/share/trevalo), made on first use. The data directory is the program's current
# directory: its data files, settings and login tables live there.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
bash scripts/install-deps.sh
build=${TREV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target trev trev_language_file trev_reference_tables
# The companion programs, where the checkout has them.
for t in trevback trevconv trevzip; do
  if ninja -C "$build" -t query "$t" >/dev/null 2>&1; then cmake --build "$build" -j"$(nproc)" --target "$t"; fi
done
bin=$(cd "$build/bin" && pwd)

data=${TREV_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/trevalo}
case "$(cd "$(dirname "$data")" 2>/dev/null && pwd)/" in
  "$src"/*) echo "run.sh: the data directory must lie outside the source tree: $data" >&2; exit 1 ;;
esac
mkdir -p "$data"
chmod 700 "$data"
# What ships as data (reference tables, locale files) is copied in when missing; the
# user's own files are never overwritten. The language file stays beside the program.
shopt -s nullglob nocaseglob
for f in "$bin"/*.tps "$bin"/*.Env; do
  name=$(basename "$f")
  case "$name" in [Tt][Rr][Vv]lan.tps) continue ;; esac
  # Names are matched without regard to case: a user's "TABBROE.tps" is that table.
  [ -n "$(find "$data" -maxdepth 1 -iname "$name" -print -quit)" ] && continue
  cp "$f" "$data/$name"
done
# TrevConv and TrevBack are run from the program path (the data directory): link the built ones.
for t in trevback trevconv; do
  if [ -x "$bin/$t" ]; then ln -sfn "$bin/$t" "$data/$t"; fi
done
cd "$data"
exec "$bin/trev" "$@"
