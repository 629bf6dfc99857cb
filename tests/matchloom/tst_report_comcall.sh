#!/bin/bash
# Black-box run of the engine reports through comcall, as a host writes
# them: every format for one pair of files, the HTML reports checked for
# well-formed markup (also with a file name and title that hold markup),
# the separated reports left unwritten for equal files.
# usage: tst_report_comcall.sh <comcall> <component folder> <python3> <htmlcheck.py>
set -eu
comcall=$1 python=$3 check=$4
export KESTRANE_COMPONENT_PATH=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KESTRANE_SYSDIR=$work/sys XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/cfg
mkdir -p "$work/sys" "$work/run" "$work/cfg"
chmod 700 "$work/run"
m="$work/a <b>&c.txt" s=$work/s.txt
printf 'one\ntwo three\nfour <i>\nfive\n' > "$m"
printf 'zero\none\ntwo 3\nfour <i>\n' > "$s"
fail=0

report() { # <format> <style> <target> [more actions]
    local format=$1 style=$2 target=$3
    shift 3
    "$comcall" --no-events MATCHLOOM.MatchloomCtrl.1 set "FileMaster=str:$m" set "FileSource=str:$s" \
        set "ReportFileMaster=empty:" set "ReportFileSource=empty:" set "ReportFileTitle=str:<h1>T & U" \
        "$@" call FileCompareBeginSynchronous call FileCompareCreateReport "str:$target" "$format" "$style" 2>&1
}

for item in "1 2 sbs.html" "1 1 single.html" "2 0 list.txt" "3 0 report.csv" "4 0 report.tsv"; do
    set -- $item
    out=$(report "$1" "$2" "$work/$3")
    if [ "$out" != "FileCompareBeginSynchronous => true
FileCompareCreateReport => 0" ] || [ ! -s "$work/$3" ]; then
        echo "format $1 style $2: $out"; fail=1
    fi
done
out=$(report 1 2 "$work/hd.html" set ReportHTMLHighDetail=true set ReportDoubleWideCharset=true)
grep -q "charset=Shift_JIS" "$work/hd.html" || { echo "no Shift_JIS declaration"; fail=1; }
"$python" "$check" "$work/sbs.html" "$work/single.html" "$work/hd.html" || fail=1

# Every text report line ends in CR LF (the change list and the separated
# reports end without a line end).
for f in list.txt report.csv report.tsv; do
    if tr -d '\r' < "$work/$f" | cmp -s - "$work/$f" || [ "$(grep -c $'[^\r]$' "$work/$f")" -gt 1 ]; then
        echo "$f: lines do not end in CR LF"; fail=1
    fi
done

# Equal files: no separated report, an existing file keeps its content.
printf 'keep' > "$work/keep.csv"
cp "$s" "$work/same.txt"
out=$("$comcall" --no-events MATCHLOOM.MatchloomCtrl.1 set "FileMaster=str:$s" set "FileSource=str:$work/same.txt" \
    call FileCompareBeginSynchronous call FileCompareCreateReport "str:$work/keep.csv" 3 0 2>&1)
if [ "$(cat "$work/keep.csv")" != keep ] || [ "${out##*=> }" != 0 ]; then
    echo "equal files: $out"; fail=1
fi
exit $fail
