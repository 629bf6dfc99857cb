#!/bin/bash
# Black-box run of the engine control through comcall, the way a host
# creates and drives it: a file comparison and a folder comparison whose
# results are saved as the tab file.
# usage: tst_control_comcall.sh <comcall> <component folder>
set -eu
comcall=$1
export KESTRANE_COMPONENT_PATH=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KESTRANE_SYSDIR=$work/sys XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/cfg
mkdir -p "$work/sys" "$work/run" "$work/cfg" "$work/m/sub" "$work/s/sub"
chmod 700 "$work/run"
printf 'a\nb\nc\nd\ne\n' > "$work/m.txt"
printf 'a\nb\nc\nd\ne\nf\ng\n' > "$work/s.txt"
fail=0

out=$("$comcall" MATCHLOOM.MatchloomCtrl.1 set "FileMaster=str:$work/m.txt" set "FileSource=str:$work/s.txt" \
    call FileCompareBeginSynchronous call FileCompareResultsCount call id:43 0 '&' '&' '&' '&' '&' 2>&1)
expected='event FileCompareStarted()
FileCompareBeginSynchronous => true
event FileCompareCompleted(1)
FileCompareResultsCount => 1
id:43 => true
out[2] = 97
out[3] = 5
out[4] = 5
out[5] = 6
out[6] = 7'
if [ "$out" != "$expected" ]; then
    echo "file comparison through comcall:"; diff <(echo "$expected") <(echo "$out") || true; fail=1
fi

printf 'same' > "$work/m/same.txt"; printf 'same' > "$work/s/same.txt"
printf 'old' > "$work/m/sub/x.txt"; printf 'newer' > "$work/s/sub/x.txt"
touch -d '2020-01-01 00:00:00' "$work"/m/same.txt "$work"/s/same.txt "$work"/m/sub/x.txt "$work"/s/sub/x.txt
out=$("$comcall" MATCHLOOMLib.Matchloom set "DirMaster=str:$work/m" set "DirSource=str:$work/s" \
    set ThreadPriority=4 set DirDoSubDirectories=true call DirCompareBegin wait 5000 \
    get DirCompareResultsCount call DirSaveDataToTabFile "str:$work/out.tab" 2>&1)
expected='event DirCompareStarted()
DirCompareBegin => true
event DirCompareCompleted()
DirCompareResultsCount = 4
DirSaveDataToTabFile => true'
if [ "$out" != "$expected" ]; then
    echo "folder comparison through comcall:"; diff <(echo "$expected") <(echo "$out") || true; fail=1
fi
m=$work/m/ s=$work/s/
printf 'Record\tFileName\tDirMaster\tDirSource\tIsFile\tOnlyInSource\tOnlyInMaster\tSizeDifferent\tDateDifferent\tContentDifferent\r\n0\t\t%s\t%s\t0\t0\t0\t0\t0\t0\r\n1\tsame.txt\t%s\t%s\t1\t0\t0\t0\t0\t0\r\n2\tsub\t%ssub/\t%ssub/\t0\t0\t0\t0\t0\t0\r\n3\tx.txt\t%ssub/\t%ssub/\t1\t0\t0\t-1\t0\t1\r\n' \
    "$m" "$s" "$m" "$s" "$m" "$s" "$m" "$s" > "$work/expected.tab"
if ! cmp -s "$work/expected.tab" "$work/out.tab"; then
    echo "tab file:"; diff "$work/expected.tab" "$work/out.tab" || true; fail=1
fi
# The control wrote its default state file when comcall released it.
if [ ! -f "$work/sys/MLQ.INI" ]; then
    echo "no state file MLQ.INI"; fail=1
fi
exit $fail
