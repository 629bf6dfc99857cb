#!/bin/bash
# Tablion against xls2csv at several workbook sizes: seeded workbooks of
# about the given cell counts (ten columns; every book carries the same
# table of 50,000 shared strings, so the smallest shows the fixed cost of a
# run), each converted to CSV by the tablion tool (all sheets) and by
# xls2csv (its output to /dev/null), runs alternating back to back; prints the median wall time of
# each and their ratio (below 1: tablion is faster).
#
#   bench/tablion/ratio.sh [--build DIR] [--inputs DIR] [--runs N] [--cells "1000 1000000"]
#
# The workbooks are made once into the inputs folder (default
# <build>/bench-tablion), never into the source tree.
set -eu
. "$(dirname "$0")/../common.sh"
inputs=""
RUNS=11
SIZES="1000 1000000"
read_options build inputs runs=RUNS cells=SIZES -- "$@"
BUILD=$build
require_tools "build the tablion_tool and tablion_makebook targets" "$BUILD/bin/tablion" "$BUILD/bin/tablion_makebook"
command -v xls2csv >/dev/null || { echo "missing xls2csv (Debian catdoc)" >&2; exit 2; }
CACHE=${inputs:-$BUILD/bench-tablion}
mkdir -p "$CACHE"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tablion-ratio-XXXXXX")
trap 'rm -rf "$WORK"' EXIT

seconds() { # command...: wall seconds of one run
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || echo "failed: $*" >&2
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}

echo "$RUNS runs each"
printf '%-10s %10s %10s %8s\n' cells tablion xls2csv ratio
# The tool syncs the file it writes (xls2csv writes to /dev/null): what
# earlier work left to write back goes first, so that the sync waits only
# for the tool's own file.
sync
for cells in $SIZES; do
  book="$CACHE/cells-$cells.xls"
  # makebook writes about 122 bytes per row of ten cells.
  [ -f "$book" ] || "$BUILD/bin/tablion_makebook" "$book" \
    "$(awk -v c="$cells" 'BEGIN { printf "%.6f", c / 10 * 122 / 1048576 }')" 42
  : > "$WORK/t"; : > "$WORK/x"
  for _ in $(seq "$RUNS"); do
    seconds "$BUILD/bin/tablion" "$book" "$WORK/out.csv" >> "$WORK/t"
    seconds xls2csv "$book" >> "$WORK/x"
  done
  t=$(median < "$WORK/t"); x=$(median < "$WORK/x")
  printf '%-10s %9.3fs %9.3fs %8.2f\n' "$cells" "$t" "$x" "$(awk -v t="$t" -v x="$x" 'BEGIN { print t / x }')"
done
