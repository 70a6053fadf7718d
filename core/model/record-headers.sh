#!/usr/bin/env bash
# Writes OUT: an #include of core/model/<label>.h for every line of ModelFiles.def, so that a file
# added to that list needs no include anywhere else. OUT is rewritten only when it changes.
#   record-headers.sh MODELFILES_DEF OUT
set -euo pipefail
def=${1:?usage: record-headers.sh MODELFILES_DEF OUT}
out=${2:?usage: record-headers.sh MODELFILES_DEF OUT}
new=$(
  echo '#pragma once'
  echo '// Made by core/model/record-headers.sh from core/model/ModelFiles.def.'
  sed -n 's|^TREV_MODEL_FILE(\([A-Za-z0-9_]*\),.*|#include "core/model/\1.h"|p' "$def"
)
mkdir -p "$(dirname "$out")"
if [ ! -f "$out" ] || [ "$(cat "$out")" != "$new" ]; then printf '%s\n' "$new" >"$out"; fi
