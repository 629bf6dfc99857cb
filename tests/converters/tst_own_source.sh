#!/bin/bash
# Every tool and component that writes a user's file, asked to write over the
# file it reads: by the same path, through a symbolic link and through a
# hard link. Each must refuse with its own "cannot write the target" code and
# leave the source byte for byte as it was (and the link a link).
# The controls refuse before they start an office, so no office is needed.
# usage: tst_own_source.sh <bin folder> <component folder> <data folder>
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/writers_common.sh" "$@"

# Sources of every kind the table reads.
make_sources 2

# name | source | expected (exit status, or the result line) | command with $S and $T
cases=(
    "tablion workbook to CSV|book.xls|exit 14|\"\$bin/tablion\" \"\$S\" \"\$T\""
    "tablion text to workbook|rows.csv|exit 14|\"\$bin/tablion\" \"\$S\" \"\$T\" --from csv"
    "leafmorph text|doc.pdf|exit 11|\"\$bin/leafmorph\" \"\$S\" \"\$T\""
    "leafmorph HTML|doc.pdf|exit 11|\"\$bin/leafmorph\" \"\$S\" \"\$T\" --html"
    "Leafmorph.Leafmorph|doc.pdf|ConvertPDFToFile => -11|comcall Leafmorph.Leafmorph set \"InputFile=str:\$S\" set \"OutputFile=str:\$T\" call ConvertPDFToFile"
    "DrakeCom.Drake ConvertToRTF|doc.pdf|ConvertToRTF => -1|comcall DrakeCom.Drake call ConvertToRTF \"str:\$S\" \"str:\$T\" str:"
    "Slidemorph text route|deck.fodp|ConvertFile => -6|comcall Slidemorph.SlidemorphX set \"InputFile=str:\$S\" set \"OutputFile=str:\$T\" set TargetFileType=200 call ConvertFile"
    "Gridmorph OpenXLSSaveAs|book.fods|OpenXLSSaveAs => -10|comcall Gridmorph.GridmorphCtrl call OpenXLSSaveAs \"str:\$S\" '&*' \"str:\$T\" 6 false"
    "Textmorph ConvertWordDoc|letter.rtf|ConvertWordDoc => -6|comcall TEXTMORPH.TextmorphCtrl.1 call ConvertWordDoc \"str:\$S\" \"str:\$T\" 2"
    "textmorph word|letter.rtf|result = -6|\"\$bin/textmorph\" word \"\$S\" \"\$T\""
    "Textmorph2 OpenWordSaveAs|letter.rtf|OpenWordSaveAs => -10|comcall Textmorph2.Textmorph2Ctrl call OpenWordSaveAs \"str:\$S\" \"str:\$T\" 2"
)

for row in "${cases[@]}"; do
    IFS='|' read -r name source expected command <<< "$row"
    for how in "same path" "symbolic link" "hard link"; do
        dir=$work/case
        rm -rf "$dir"
        mkdir -p "$dir"
        S=$dir/$source
        cp "$work/src/$source" "$S"
        case $how in
        "same path") T=$S ;;
        "symbolic link") T=$dir/link.out; ln -s "$S" "$T" ;;
        "hard link") T=$dir/hard.out; ln "$S" "$T" ;;
        esac
        out=$(eval "$command" 2>&1)
        rc=$?
        if [ "${expected#exit }" != "$expected" ]; then
            [ "$rc" = "${expected#exit }" ] || { echo "$name, $how: exit $rc, not ${expected#exit }: $out"; fail=1; }
        else
            grep -qxF -- "$expected" <<< "$out" || { echo "$name, $how: no '$expected' in: $out"; fail=1; }
        fi
        cmp -s "$work/src/$source" "$S" || { echo "$name, $how: the source was changed"; fail=1; }
        [ "$how" != "symbolic link" ] || [ -L "$T" ] || { echo "$name, $how: the link was replaced"; fail=1; }
    done
done
exit $fail
