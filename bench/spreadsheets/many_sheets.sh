#!/bin/sh
# A batch comparison of two workbooks of many small sheets (default 3,000
# sheets of 5 rows, one cell changed in the second) by the library route,
# against the conversion alone (`tablion --per-sheet`): the cost of the
# per-sheet clean-up and joining. Usage:
#   bench/spreadsheets/many_sheets.sh <build> [--disk] [sheets...]
# --disk puts the runtime folder under ${TMPDIR:-/tmp} (which must then be
# on a disk file system) instead of a memory one.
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
work=$(mktemp -d)
# The runtime folder (where the sheets are converted and cleaned up) on a
# memory file system, as XDG_RUNTIME_DIR is on a desktop; on a disk file
# system each replaced working file also costs a write-back.
if [ -n "$disk" ]; then
  runtime=$(mktemp -d "${TMPDIR:-/tmp}/kestrane-bench-XXXXXX")
else
  runtime=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/kestrane-bench-XXXXXX")
fi
trap 'rm -rf "$work" "$runtime"' EXIT
mkdir -p "$work/home/config"
chmod 700 "$runtime"
printf '[1_CompareFile]\nbExcelQuickTextExtraction=TRUE\n' > "$work/home/Kestrane.INI"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); runtime folder in $(dirname "$runtime")" \
  "($(stat -f -c %T "$runtime"))"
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
  start=$(date +%s.%N)
  env -u DISPLAY -u WAYLAND_DISPLAY KESTRANE_HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
      XDG_RUNTIME_DIR="$runtime" LC_ALL=C \
      "$build/bin/kestrane" /M "$work/a.xls" /S "$work/b.xls" /T "$work/r.txt" /R2 /Y '*' /Z '*' /X /G \
      >/dev/null 2>&1 || status=$?
  mid=$(date +%s.%N)
  mkdir -p "$work/sheets"
  "$build/bin/tablion" "$work/a.xls" "$work/sheets/s.csv" --per-sheet >/dev/null
  end=$(date +%s.%N)
  rm -rf "$work/sheets"
  printf '%5d sheets: comparison %6.2f s (exit %s), tablion --per-sheet %5.2f s\n' "$n" \
    "$(awk "BEGIN { print $mid - $start }")" "${status:-0}" "$(awk "BEGIN { print $end - $mid }")"
  status=
done
