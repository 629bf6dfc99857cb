#!/bin/bash
# The host's text copy of an office document (SaveOfficeDocAsText) through
# comcall: a target that is the document itself, under its own path, a
# symbolic link or a hard link, is refused and the document stays whole;
# a conversion that fails leaves an earlier target as it was. None of the
# rows needs an office: each is refused or fails before a text exists.
# The tab report of a search is never written over a file it found hits in.
# usage: tst_seekloom_targets.sh <comcall> <component folder>
set -u
comcall=$1
export KESTRANE_COMPONENT_PATH=$2
. "$(dirname "$0")/../common/scriptenv.sh"
d=$work/d

# name | source | target (made by the set-up) | set-up
cases=(
    "document onto itself|report.docx|report.docx|"
    "workbook onto itself|book.xlsx|book.xlsx|"
    "through a symbolic link|report.docx|link.txt|ln -s report.docx \"\$d/link.txt\""
    "through a hard link|book.xlsx|hard.txt|ln \"\$d/book.xlsx\" \"\$d/hard.txt\""
    "through a linked folder|report.docx|same/report.docx|ln -s . \"\$d/same\""
    "a document no office reads|broken.xlsx|earlier.txt|printf 'earlier text\\n' > \"\$d/earlier.txt\""
    "an old word document no office reads|broken.doc|earlier.txt|printf 'earlier text\\n' > \"\$d/earlier.txt\""
)
for row in "${cases[@]}"; do
    IFS='|' read -r name source target setup <<< "$row"
    rm -rf "$d" && mkdir -p "$d"
    printf 'PK\003\004 the document of the row\n' > "$d/report.docx"
    printf 'PK\003\004 the workbook of the row\n' > "$d/book.xlsx"
    printf 'PK\003\004 cut short' > "$d/broken.xlsx"
    printf '\320\317\021\340 cut short' > "$d/broken.doc"
    eval "$setup"
    before=$(cd "$d" && for f in *; do [ -f "$f" ] && printf '%s %s\n' "$f" "$(md5sum < "$f")"; done; ls -l | awk '{print $1, $NF}')
    out=$("$comcall" --wait 50 SEEKLOOM.SeekloomCtrl.1 call SaveOfficeDocAsText "str:$d/$source" "str:$d/$target" 2>&1)
    after=$(cd "$d" && for f in *; do [ -f "$f" ] && printf '%s %s\n' "$f" "$(md5sum < "$f")"; done; ls -l | awk '{print $1, $NF}')
    if [ "$out" != "SaveOfficeDocAsText => false" ]; then
        echo "$name: answered: $out"; fail=1
    fi
    if [ "$before" != "$after" ]; then
        echo "$name: the folder changed:"; diff <(echo "$before") <(echo "$after"); fail=1
    fi
done

# The search's report named after a file it found hits in.
rm -rf "$d" && mkdir -p "$d"
printf 'one abc\n' > "$d/a.txt"
ln -s a.txt "$d/link.txt"
for target in a.txt link.txt; do
    out=$("$comcall" --wait 50 SEEKLOOM.SeekloomCtrl.1 set "SearchPath=str:$d" set SearchExt=*.txt \
        set SearchString=abc call Begin wait 1500 get SearchCount call SaveDataToTabFile "str:$d/$target" 2>&1)
    case $out in
    *"SearchCount = "[12]*"SaveDataToTabFile => false") ;;
    *) echo "tab report onto $target: $out"; fail=1 ;;
    esac
    [ "$(cat "$d/a.txt")" = "one abc" ] && [ -L "$d/link.txt" ] || { echo "tab report onto $target: a.txt changed"; fail=1; }
done
exit $fail
