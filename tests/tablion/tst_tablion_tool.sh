#!/bin/bash
# The tablion tool turning text into a workbook: a good file converts; one
# past the workbook's limits fails with 25 and says why on standard error.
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
exit $fail
