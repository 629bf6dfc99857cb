#!/bin/bash
# A report never replaces a file the comparison read: through comcall, a
# file report (every format and style) named after the master or the source
# file, directly, through a symbolic link or a hard link, answers -5 and
# leaves both files as they were; so does a folder comparison's tab file
# named after a compared file. A report elsewhere is still written.
# usage: tst_report_inputs.sh <comcall> <component folder>
set -u
comcall=$1
export KESTRANE_COMPONENT_PATH=$2
. "$(dirname "$0")/../common/scriptenv.sh"
d=$work/d

fixture() {
    rm -rf "$d" && mkdir -p "$d/A" "$d/B"
    printf 'one\ntwo three\nfour\n' > "$d/m.txt"
    printf 'zero\none\ntwo 3\n' > "$d/s.txt"
    ln -s s.txt "$d/s-link.txt"
    ln "$d/m.txt" "$d/m-hard.txt"
    printf 'same\n' > "$d/A/same.txt"
    printf 'same, or not\n' > "$d/B/same.txt"
}
state() { (cd "$d" && find . -type f -exec md5sum {} + | sort; find . -type l | sort); }

# target | formats as "format style" pairs | expected answer
cases=(
    "s.txt|1 1,1 2,2 0,3 0,4 0|-5"
    "m.txt|1 2,2 0,3 0|-5"
    "s-link.txt|1 1,2 0,3 0|-5"
    "m-hard.txt|1 2,2 0,3 0|-5"
)
for row in "${cases[@]}"; do
    IFS='|' read -r target formats expected <<< "$row"
    IFS=',' read -ra items <<< "$formats"
    for item in "${items[@]}"; do
        read -r format style <<< "$item"
        fixture
        before=$(state)
        out=$("$comcall" --no-events MATCHLOOM.MatchloomCtrl.1 set "FileMaster=str:$d/m.txt" \
            set "FileSource=str:$d/s.txt" call FileCompareBeginSynchronous \
            call FileCompareCreateReport "str:$d/$target" "$format" "$style" 2>&1)
        if [ "${out##*FileCompareCreateReport => }" != "$expected" ]; then
            echo "$target, format $format style $style: $out"; fail=1
        fi
        [ "$(state)" = "$before" ] || { echo "$target, format $format style $style: files changed"; fail=1; }
    done
done

# The same call onto a new name writes the report.
fixture
out=$("$comcall" --no-events MATCHLOOM.MatchloomCtrl.1 set "FileMaster=str:$d/m.txt" set "FileSource=str:$d/s.txt" \
    call FileCompareBeginSynchronous call FileCompareCreateReport "str:$d/r.txt" 2 0 2>&1)
[ "${out##*=> }" = 0 ] && [ -s "$d/r.txt" ] || { echo "report onto a new name: $out"; fail=1; }

# A folder comparison's tab file named after a compared file.
for target in A/same.txt B/same.txt; do
    fixture
    before=$(state)
    out=$("$comcall" --no-events --wait 50 MATCHLOOM.MatchloomCtrl.1 set "DirMaster=str:$d/A" set "DirSource=str:$d/B" set ThreadPriority=4 \
        call DirCompareBegin wait 5000 get DirCompareActive get DirCompareResultsCount \
        call DirSaveDataToTabFile "str:$d/$target" 2>&1)
    case $out in
    *"DirCompareActive = true"*) echo "folder comparison of two files still running after 5 s: $out"; fail=1 ;;
    *"DirCompareResultsCount = 2"*"DirSaveDataToTabFile => false") ;;
    *) echo "folder report onto $target: $out"; fail=1 ;;
    esac
    [ "$(state)" = "$before" ] || { echo "folder report onto $target: files changed"; fail=1; }
done
exit $fail
