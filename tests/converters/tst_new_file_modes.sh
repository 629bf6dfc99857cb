#!/bin/bash
# A new file written by any tool or component gets 0666 less the umask, as
# every program on the system gives it, whoever writes it underneath (the
# office creates its files 0600). The office controls run only where an
# office is installed.
# usage: tst_new_file_modes.sh <bin folder> <component folder> <data folder>
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/writers_common.sh" "$@"
mkdir -p "$work/out"

make_sources 2

# name | source | target | needs an office | command with $S and $T
cases=(
    "tablion workbook to CSV|book.xls|book.csv|0|\"\$bin/tablion\" \"\$S\" \"\$T\""
    "tablion text to workbook|rows.csv|book.xls|0|\"\$bin/tablion\" \"\$S\" \"\$T\" --from csv"
    "leafmorph text|doc.pdf|doc.txt|0|\"\$bin/leafmorph\" \"\$S\" \"\$T\""
    "DrakeCom.Drake ConvertToRTF|doc.pdf|doc.rtf|0|comcall DrakeCom.Drake call ConvertToRTF \"str:\$S\" \"str:\$T\" str:"
    "Textmorph2 OpenWordSaveAs|letter.rtf|letter.txt|1|comcall Textmorph2.Textmorph2Ctrl call OpenWordSaveAs \"str:\$S\" \"str:\$T\" 2"
    "Gridmorph OpenXLSSaveAs|book.fods|sheet.csv|1|comcall Gridmorph.GridmorphCtrl call OpenXLSSaveAs \"str:\$S\" '&*' \"str:\$T\" 6 false"
    "Gridmorph workbook|book.fods|book.ods|1|comcall Gridmorph.GridmorphCtrl call OpenXLSSaveAs \"str:\$S\" '&Alpha' \"str:\$T\" 60 false"
    "textmorph word|letter.rtf|word.txt|1|\"\$bin/textmorph\" word \"\$S\" \"\$T\""
    "Slidemorph through the word processor|deck.fodp|deck.doc|1|comcall Slidemorph.SlidemorphX set \"InputFile=str:\$S\" set \"OutputFile=str:\$T\" set TargetFileType=101 call ConvertFile"
)

for mask in 022 027; do
    expected=$(printf '%o' $((0666 & ~8#$mask)))
    for row in "${cases[@]}"; do
        IFS='|' read -r name source target needsOffice command <<< "$row"
        [ "$needsOffice" = 1 ] && [ $office = 0 ] && continue
        S=$work/src/$source
        T=$work/out/$mask-$target
        out=$( umask $mask; eval "$command" 2>&1 )
        [ -f "$T" ] || { echo "$name: nothing written: $out"; fail=1; continue; }
        mode=$(stat -c %a "$T")
        [ "$mode" = "$expected" ] || { echo "$name, umask $mask: mode $mode, not $expected"; fail=1; }
    done
done
[ $office = 1 ] || echo "office controls skipped: no office installed"
exit $fail
