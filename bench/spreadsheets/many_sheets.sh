#!/bin/sh
# A batch comparison of two workbooks of many small sheets (default 300,
# 1,000 and 3,000 sheets of 5 rows, one cell changed in the second) by the
# library route, against the conversion alone (`tablion --per-sheet`): the
# cost of the per-sheet clean-up and joining. Usage:
#   bench/spreadsheets/many_sheets.sh <build> [--disk] [sheets...]
# The runtime folder (where the sheets are converted and cleaned up) is on
# a memory file system, as XDG_RUNTIME_DIR is on a desktop. --disk also
# runs each comparison with the runtime folder under ${TMPDIR:-/tmp}
# (which must then be on a disk file system), the two alternating
# (KESTRANE_BENCH_REPEATS times, default 3), and prints the medians, the
# ratio disk / memory, and, where strace is installed, the file-system
# calls of one more run on disk (fsync, opens, renames, removals).
set -eu
# The shared steps (and the wait for a quiet machine) are bash.
[ -n "${BASH_VERSION:-}" ] || exec bash "$0" "$@"
. "$(dirname "$0")/../common.sh"
build=$(cd "${1:?build folder}" && pwd)
shift
disk=""
if [ "${1:-}" = "--disk" ]; then
  disk=yes
  shift
fi
counts=${*:-300 1000 3000}
repeats=${KESTRANE_BENCH_REPEATS:-3}
work=$(mktemp -d)
memory_parent=$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")
disk_parent=${TMPDIR:-/tmp}
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/config"
printf '[1_CompareFile]\nbExcelQuickTextExtraction=TRUE\n' > "$work/home/Kestrane.INI"
echo "runtime folder in $memory_parent ($(stat -f -c %T "$memory_parent"))" \
  "${disk:+and in $disk_parent ($(stat -f -c %T "$disk_parent"))}"

# One comparison with the runtime folder made afresh in $1; the rest of
# the line goes in front of the program (strace). Prints the seconds.
compare() {
  local parent=$1 runtime start end status=0
  shift
  runtime=$(mktemp -d "$parent/kestrane-bench-XXXXXX")
  chmod 700 "$runtime"
  start=$(date +%s.%N)
  env -u DISPLAY -u WAYLAND_DISPLAY KESTRANE_HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
      XDG_RUNTIME_DIR="$runtime" LC_ALL=C \
      "$@" "$build/bin/kestrane" /M "$work/a.xls" /S "$work/b.xls" /T "$work/r.txt" /R2 /Y '*' /Z '*' /X /G \
      >/dev/null 2>&1 || status=$?
  end=$(date +%s.%N)
  rm -rf "$runtime"
  # 1: the workbooks differ, as they should.
  [ "$status" -le 1 ] || echo "the comparison ended with status $status" >&2
  awk "BEGIN { print $end - $start }"
}

for n in $counts; do
  /usr/bin/python3 - "$work" "$n" <<'PY'
import sys
import xlwt
out, n = sys.argv[1], int(sys.argv[2])
for name, changed in (("a", False), ("b", True)):
    wb = xlwt.Workbook()
    for s in range(n):
        ws = wb.add_sheet("S%d" % s)
        for r in range(5):
            ws.write(r, 0, "row %d" % r)
            ws.write(r, 1, -1 if changed and s == n // 2 and r == 2 else s * 10 + r)
    wb.save("%s/%s.xls" % (out, name))
PY
  : > "$work/memory"
  : > "$work/disk"
  for _ in $(seq 1 "$repeats"); do
    compare "$memory_parent" >> "$work/memory"
    [ -z "$disk" ] || compare "$disk_parent" >> "$work/disk"
  done
  start=$(date +%s.%N)
  mkdir -p "$work/sheets"
  "$build/bin/tablion" "$work/a.xls" "$work/sheets/s.csv" --per-sheet >/dev/null
  end=$(date +%s.%N)
  rm -rf "$work/sheets"
  memory=$(median < "$work/memory")
  printf '%5d sheets: comparison %6.2f s on memory, tablion --per-sheet %5.2f s (medians of %d)\n' "$n" \
    "$memory" "$(awk "BEGIN { print $end - $start }")" "$repeats"
  [ -n "$disk" ] || continue
  on_disk=$(median < "$work/disk")
  printf '%5d sheets: comparison %6.2f s on disk, disk / memory %.2f\n' "$n" "$on_disk" \
    "$(awk "BEGIN { print $on_disk / $memory }")"
  if command -v strace >/dev/null 2>&1; then
    compare "$disk_parent" strace -f -c -o "$work/strace" \
      -e trace=fsync,fdatasync,openat,rename,renameat,renameat2,unlink,unlinkat >/dev/null
    # The summary's rows: % time, seconds, usecs/call, calls, [errors,] syscall.
    awk '$NF ~ /^(fsync|fdatasync|openat|rename|renameat|renameat2|unlink|unlinkat)$/ { c[$NF] += $4 }
         END { printf "%5d sheets on disk, calls: fsync %d, openat %d, rename %d, unlink %d\n", n,
               c["fsync"] + c["fdatasync"], c["openat"], c["rename"] + c["renameat"] + c["renameat2"],
               c["unlink"] + c["unlinkat"] }' n="$n" "$work/strace"
  fi
done
