#!/bin/bash
# The tablion tool turning text into a workbook: a good file converts; one
# past the workbook's limits fails with 25 and says why on standard error.
# A workbook whose row index leads nowhere, or whose first row block's back
# offset lands inside a record, still gives all its rows. A run that writes
# no file (sheets that do not exist or hold nothing) says so and fails.
# usage: tst_tablion_tool.sh <tablion>
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

printf 'a,b,c\r\n1,2,3\r\n' > "$work/small.csv"
"$tool" "$work/small.csv" "$work/small.xls" --from csv > /dev/null || { echo "small: exit $?"; fail=1; }
[ -s "$work/small.xls" ] || { echo "small: no workbook"; fail=1; }

# 257 fields in one line; then 65,537 lines.
seq -s, 1 257 > "$work/wide.csv"
seq 1 65537 > "$work/long.csv"
for name in wide long; do
    msg=$("$tool" "$work/$name.csv" "$work/$name.xls" --from csv 2>&1 >/dev/null)
    rc=$?
    [ $rc = 25 ] || { echo "$name: exit $rc"; fail=1; }
    [ ! -e "$work/$name.xls" ] || { echo "$name: a workbook was written"; fail=1; }
    case $msg in
    *"more than 65,536 lines or a line of more than 256 fields"*) ;;
    *) echo "$name: no reason given: $msg"; fail=1 ;;
    esac
done

# read_like_sound SOUND DAMAGED LINES: the damaged workbook is read whole,
# row for row as the sound one it was made from.
read_like_sound() {
  "$tool" "$work/$1.xls" "$work/$1-out.csv" > /dev/null || { echo "$1 back: exit $?"; fail=1; }
  "$tool" "$work/$2.xls" "$work/$2.csv" > /dev/null
  rc=$?
  [ $rc = 0 ] || { echo "$2: exit $rc"; fail=1; }
  [ "$(wc -l < "$work/$2.csv")" = "$3" ] || { echo "$2: $(wc -l < "$work/$2.csv") lines"; fail=1; }
  cmp -s "$work/$1-out.csv" "$work/$2.csv" || { echo "$2: rows differ from the sound workbook"; fail=1; }
}

# The tool's own workbook of 200 rows, then its INDEX damaged: every DBCELL
# offset 0xFFFFFFFF (no block anywhere). The rows are all still there.
seq 1 200 | sed 's/.*/&,row &/' > "$work/rows.csv"
"$tool" "$work/rows.csv" "$work/rows.xls" --from csv > /dev/null || { echo "rows: exit $?"; fail=1; }
/usr/bin/python3 - "$work/rows.xls" "$work/noindex.xls" <<'PY' || fail=1
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
# INDEX: type 0x020B, then reserved 0, first row, last row + 1, reserved, offsets.
at = data.find(b"\x0b\x02")
while at >= 0 and data[at + 4:at + 8] != b"\0\0\0\0":
    at = data.find(b"\x0b\x02", at + 1)
length = struct.unpack_from("<H", data, at + 2)[0]
if at < 0 or length <= 16 or at // 512 != (at + 4 + length - 1) // 512:
    sys.exit("noindex: no INDEX record within one sector")
for o in range(at + 4 + 16, at + 4 + length, 4):
    data[o:o + 4] = b"\xff\xff\xff\xff"
open(sys.argv[2], "wb").write(data)
PY
read_like_sound rows noindex 200

# 100 rows (blocks of 32), the first DBCELL's back offset 2 short: it lands
# inside the block's first ROW record. Before, the first block was lost and
# 68 rows came out with exit 0.
seq 1 100 | sed 's/.*/&,row &/' > "$work/hundred.csv"
"$tool" "$work/hundred.csv" "$work/hundred.xls" --from csv > /dev/null || { echo "hundred: exit $?"; fail=1; }
/usr/bin/python3 - "$work/hundred.xls" "$work/shortback.xls" <<'PY' || fail=1
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
# The first DBCELL (type 0x00D7) after the sheet's first ROW (0x0208).
row = data.find(b"\x08\x02\x10\x00")
at = data.find(b"\xd7\x00", row)
back = struct.unpack_from("<I", data, at + 4)[0]
if row < 0 or at < 0 or at - back != row:
    sys.exit("shortback: no DBCELL leading to the first ROW")
struct.pack_into("<I", data, at + 4, back - 2)
open(sys.argv[2], "wb").write(data)
PY
read_like_sound hundred shortback 100

# A workbook of two sheets, the second without cells.
/usr/bin/python3 - "$work/two.xls" <<'PY' || fail=1
import sys, xlwt
wb = xlwt.Workbook()
wb.add_sheet("Data").write(0, 0, "x")
wb.add_sheet("Empty")
wb.save(sys.argv[1])
PY
while read -r what args; do
    rm -f "$work"/nothing*
    # shellcheck disable=SC2086
    msg=$("$tool" "$work/two.xls" "$work/nothing.csv" $args 2>&1 >/dev/null)
    rc=$?
    [ $rc = 1 ] || { echo "$what: exit $rc"; fail=1; }
    [ -z "$(ls "$work"/nothing* 2>/dev/null)" ] || { echo "$what: a file was written"; fail=1; }
    case $msg in
    *"nothing written"*"2 visible sheets"*) ;;
    *) echo "$what: not told: $msg"; fail=1 ;;
    esac
done <<'CASES'
beyond-the-last --sheets 9
an-empty-sheet --sheets 2
one-file-per-sheet --sheets 2-9 --per-sheet
CASES
"$tool" "$work/two.xls" "$work/data.csv" --sheets 1,9 > /dev/null || { echo "1,9: exit $?"; fail=1; }
exit $fail
