#!/bin/sh
# Stands in for trevzip beside a copy of trevback-drive: fails its run number $TREVZIP_FAIL_AT
# (runs counted in the file $TREVZIP_COUNTER), and passes every other run to the real one. With
# $TREVZIP_PLANT set, the run that tests the new archive passes and then puts a folder of that
# name beside the archives (where the copy's temporary is made when the location is the same),
# so the copy at the location cannot be made.
n=$(( $(cat "$TREVZIP_COUNTER" 2>/dev/null || echo 0) + 1 ))
echo "$n" > "$TREVZIP_COUNTER"
[ "$n" = "$TREVZIP_FAIL_AT" ] && exit 1
if [ -n "$TREVZIP_PLANT" ] && [ "$1" = "-test" ]; then
  "$TREVZIP_REAL" "$@" || exit
  mkdir "$(dirname "$(dirname "$3")")/$TREVZIP_PLANT"
  exit
fi
exec "$TREVZIP_REAL" "$@"
