#!/bin/sh
# Stands in for trevzip beside a copy of trevback-drive: fails its run number $TREVZIP_FAIL_AT
# (runs counted in the file $TREVZIP_COUNTER), and passes every other run to the real one.
n=$(( $(cat "$TREVZIP_COUNTER" 2>/dev/null || echo 0) + 1 ))
echo "$n" > "$TREVZIP_COUNTER"
[ "$n" = "$TREVZIP_FAIL_AT" ] && exit 1
exec "$TREVZIP_REAL" "$@"
