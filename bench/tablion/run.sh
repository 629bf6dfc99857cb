#!/bin/sh
# Tablion bench: a seeded workbook of about 50 MB (made once by our own
# writer and cached under build/), converted to CSV by the library (through
# the tablion tool), by LibreOffice (soffice --headless --convert-to csv, its
# start included, as a user would run it) and by xls2csv (Debian catdoc).
# Prints wall time and peak memory of each, one run each, side by side.
#   sh bench/tablion/run.sh [build folder] [megabytes]
set -eu
# The shared steps (and the wait for a quiet machine) are bash.
[ -n "${BASH_VERSION:-}" ] || exec bash "$0" "$@"
. "$(dirname "$0")/../common.sh"
BUILD=${1:-build}
MB=${2:-50}
CACHE="$BUILD/bench-tablion"
BOOK="$CACHE/book-$MB.xls"
mkdir -p "$CACHE"
[ -f "$BOOK" ] || "$BUILD/bin/tablion_makebook" "$BOOK" "$MB" 42
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tablion-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
size=$(stat -c %s "$BOOK")
echo "workbook: $BOOK ($(( size / 1048576 )) MB)"

measure() { # name, command...
  name=$1; shift
  /usr/bin/time -f "%e %M" -o "$WORK/time" "$@" >/dev/null 2>&1 || echo "$name failed" >&2
  set -- $(cat "$WORK/time" | tail -1)
  printf '%-12s %8s s %8d MB peak\n' "$name" "$1" $(( $2 / 1024 ))
  echo "$name $1 $2" >> "$WORK/results"
}

measure tablion "$BUILD/bin/tablion" "$BOOK" "$WORK/tablion.csv"
measure xls2csv sh -c "xls2csv '$BOOK' > '$WORK/xls2csv.csv'"
measure soffice soffice "-env:UserInstallation=file://$WORK/profile" --headless --norestore \
  --convert-to csv "$BOOK" --outdir "$WORK/lo"

awk -v size="$size" '
  { t[$1] = $2; m[$1] = $3 }
  END {
    printf "speed: %.1fx LibreOffice, %.1fx xls2csv; tablion peak memory %.2fx the file size\n",
      t["soffice"] / t["tablion"], t["xls2csv"] / t["tablion"], m["tablion"] * 1024 / size
  }' "$WORK/results"
