#!/bin/bash
# Every writer of a user's file, asked to write over a file its run reads:
# each tool and component, whole targets and the files of single sheets and
# slides, the reports and logs of both programs. The file written over is
# reached by the same path, through a symbolic link and through a hard
# link. Each must refuse with its own "cannot write the target" code and
# leave the file byte for byte as it was (and each link a link to it).
# Rows marked as needing an office are skipped, and said so, without one.
# usage: tst_own_source.sh <bin folder> <component folder> <data folder>
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/writers_common.sh" "$@"
export KESTRANE_HOME=$work/home

# Sources of every kind the table reads.
make_sources 2
printf 'first line\r\nsecond line\r\n' > "$work/src/a.txt"
printf 'first line\r\nother line\r\n' > "$work/src/b.txt"
# A workbook of two sheets, Alpha and Beta, for the office's sheet files.
[ $office = 0 ] || comcall Gridmorph.GridmorphCtrl call OpenXLSSaveAs "str:$work/src/book.fods" '&Alpha' \
    "str:$work/src/gridbook.xls" 56 false > /dev/null

# name | source | written name | target | office | expected | command with $S (read), $T (target), $B (b.txt)
# A row that writes one sheet's or one slide's file names that file and the
# target it is made from; the file written over is then that file. "exit N" expects the
# exit status, "exit N: text" also the text on standard error, anything
# else a line of the output.
cases=(
    "tablion workbook to CSV|book.xls|||0|exit 14|\"\$bin/tablion\" \"\$S\" \"\$T\""
    "tablion per sheet|book.xls|t1.xls|t*.xls|0|exit 14|\"\$bin/tablion\" \"\$S\" \"\$T\" --per-sheet --type csv"
    "tablion text to workbook|rows.csv|||0|exit 14|\"\$bin/tablion\" \"\$S\" \"\$T\" --from csv"
    "leafmorph text|doc.pdf|||0|exit 11|\"\$bin/leafmorph\" \"\$S\" \"\$T\""
    "leafmorph HTML|doc.pdf|||0|exit 11|\"\$bin/leafmorph\" \"\$S\" \"\$T\" --html"
    "Leafmorph.Leafmorph|doc.pdf|||0|ConvertPDFToFile => -11|comcall Leafmorph.Leafmorph set \"InputFile=str:\$S\" set \"OutputFile=str:\$T\" call ConvertPDFToFile"
    "DrakeCom.Drake ConvertToRTF|doc.pdf|||0|ConvertToRTF => -1|comcall DrakeCom.Drake call ConvertToRTF \"str:\$S\" \"str:\$T\" str:"
    "Slidemorph text route|deck.fodp|||0|ConvertFile => -6|comcall Slidemorph.SlidemorphX set \"InputFile=str:\$S\" set \"OutputFile=str:\$T\" set TargetFileType=200 call ConvertFile"
    "Slidemorph word processor|deck.fodp|||0|ConvertFile => -6|comcall Slidemorph.SlidemorphX set \"InputFile=str:\$S\" set \"OutputFile=str:\$T\" set TargetFileType=101 call ConvertFile"
    "Slidemorph per-slide pictures|deck.fodp|dSlide1.JPG|d|1|ConvertFile => -6|comcall Slidemorph.SlidemorphX set \"InputFile=str:\$S\" set \"OutputFile=str:\$T\" set TargetFileType=17 set EndSlide=1 call ConvertFile"
    "Slidemorph per-slide word processor|deck.fodp|w_Slide1.DOC|w|1|ConvertFile => -6|comcall Slidemorph.SlidemorphX set \"InputFile=str:\$S\" set \"OutputFile=str:\$T\" set TargetFileType=101 set MultiFileOutput=bool:true set EndSlide=1 call ConvertFile"
    "Gridmorph OpenXLSSaveAs|book.fods|||0|OpenXLSSaveAs => -10|comcall Gridmorph.GridmorphCtrl call OpenXLSSaveAs \"str:\$S\" '&*' \"str:\$T\" 6 false"
    "Gridmorph per sheet|gridbook.xls|gm-Alpha.xls|gm.xls|1|OpenXLSSaveAs => -10|comcall Gridmorph.GridmorphCtrl set CO_MultiFileOutput=bool:true call OpenXLSSaveAs \"str:\$S\" '&*' \"str:\$T\" 6 false"
    "Textmorph ConvertWordDoc|letter.rtf|||0|ConvertWordDoc => -6|comcall TEXTMORPH.TextmorphCtrl.1 call ConvertWordDoc \"str:\$S\" \"str:\$T\" 2"
    "textmorph word|letter.rtf|||0|result = -6|\"\$bin/textmorph\" word \"\$S\" \"\$T\""
    "textmorph sheets|book.fods|t_1.fods|t.fods|1|result = -6|\"\$bin/textmorph\" sheets \"\$S\" 1-2 \"\$T\""
    "Textmorph2 OpenWordSaveAs|letter.rtf|||0|OpenWordSaveAs => -10|comcall Textmorph2.Textmorph2Ctrl call OpenWordSaveAs \"str:\$S\" \"str:\$T\" 2"
    "kestrane /R2 report onto /M|a.txt|||0|exit 255: Unable to create target file|\"\$bin/kestrane\" /M \"\$S\" /S \"\$B\" /T \"\$T\" /R2 /X /G"
    "kestrane /R1 report onto /S|a.txt|||0|exit 255: Unable to create target file|\"\$bin/kestrane\" /M \"\$B\" /S \"\$S\" /T \"\$T\" /R1 /X /G"
    "kestrane /L log|a.txt|||0|exit 255: it is one of the files this run reads|\"\$bin/kestrane\" /M \"\$S\" /S \"\$B\" /T \"\$dir/r.txt\" /R2 /L \"\$T\" /X /G"
    "mvo /T report|a.txt|||0|exit 255: it is one of the compared files|\"\$bin/mvo\" /M \"\$S\" /S \"\$B\" /T \"\$T\" /R 2 /X"
    "mvo /L log|a.txt|||0|exit 255: it is one of the compared files|\"\$bin/mvo\" /M \"\$S\" /S \"\$B\" /L \"\$T\" /X"
)

skipped=0
for row in "${cases[@]}"; do
    IFS='|' read -r name source written target needsOffice expected command <<< "$row"
    if [ "$needsOffice" = 1 ] && [ $office = 0 ]; then
        skipped=$((skipped + 1))
        continue
    fi
    for how in "same path" "symbolic link" "hard link"; do
        dir=$work/case
        rm -rf "$dir"
        mkdir -p "$dir"
        B=$work/src/b.txt
        if [ -z "$written" ]; then
            S=$dir/$source
            cp "$work/src/$source" "$S"
            case $how in
            "same path") T=$S ;;
            "symbolic link") T=$dir/link.out; ln -s "$S" "$T" ;;
            "hard link") T=$dir/hard.out; ln "$S" "$T" ;;
            esac
            over=$T
        else
            T=$dir/$target
            over=$dir/$written
            case $how in
            "same path") S=$over; cp "$work/src/$source" "$S" ;;
            "symbolic link") S=$dir/source.${source##*.}; cp "$work/src/$source" "$S"; ln -s "$S" "$over" ;;
            "hard link") S=$dir/source.${source##*.}; cp "$work/src/$source" "$S"; ln "$S" "$over" ;;
            esac
        fi
        out=$(eval "$command" 2>&1)
        rc=$?
        if [ "${expected#exit }" != "$expected" ]; then
            want=${expected#exit }
            says=
            case $want in *:*) says=${want#*: }; want=${want%%:*} ;; esac
            [ "$rc" = "$want" ] || { echo "$name, $how: exit $rc, not $want: $out"; fail=1; }
            [ -z "$says" ] || grep -qF -- "$says" <<< "$out" || { echo "$name, $how: no '$says' in: $out"; fail=1; }
        else
            grep -qxF -- "$expected" <<< "$out" || { echo "$name, $how: no '$expected' in: $out"; fail=1; }
        fi
        cmp -s "$work/src/$source" "$S" || { echo "$name, $how: the source was changed"; fail=1; }
        [ "$how" != "symbolic link" ] || [ -L "$over" ] || { echo "$name, $how: the link was replaced"; fail=1; }
        [ "$how" != "hard link" ] || [ "$over" -ef "$S" ] || { echo "$name, $how: the link was replaced"; fail=1; }
    done
done
if [ $skipped != 0 ]; then
    echo "$skipped rows skipped: no office installed"
    [ $fail = 0 ] && exit 77
fi
exit $fail
