#!/usr/bin/env bash
# Tablion bench: a seeded workbook of about 50 MB (made once by our own
# writer), converted to CSV by the library (through the tablion tool), by
# LibreOffice (soffice --headless --convert-to csv, its start included, as a
# user would run it) and by xls2csv (Debian catdoc). Prints wall time and
# peak memory of each, one run each, side by side.
#
#   bench/tablion/run.sh [--build DIR] [--inputs DIR] [--megabytes N]
#
# The workbook is made once into the inputs folder (default
# <build>/bench-tablion), never into the source tree.
set -eu
. "$(dirname "$0")/../common.sh"
inputs=""
MB=50
read_options build inputs megabytes=MB -- "$@"
BUILD=$build
command -v xls2csv >/dev/null || { echo "missing xls2csv (Debian catdoc)" >&2; exit 2; }
command -v soffice >/dev/null || { echo "missing soffice (LibreOffice)" >&2; exit 2; }
require_tools "build the tablion_tool and tablion_makebook targets" "$BUILD/bin/tablion" "$BUILD/bin/tablion_makebook"
CACHE=${inputs:-$BUILD/bench-tablion}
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

# The tool syncs the file it writes: what earlier work left to write back
# goes first, so that the sync waits only for the tool's own file.
sync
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
