#!/bin/bash
# Every tool and component that writes a user's file, writing over an
# earlier file on a full disk: each must fail with its own code, keep the
# earlier file whole and leave no part file behind. A 64 KB tmpfs filled to
# the last byte stands for the disk where this may mount one (root), else
# the folder the write helpers are told has no room. The office controls
# run only where an office is installed.
# Fieldsmith (its working file beside its input, then renamed) is asked to
# rewrite a file in place on the disk itself, so it runs only on the tmpfs,
# as does Tablion writing a file in place in a folder closed to its user.
# usage: tst_full_disk.sh <bin folder> <component folder> <data folder>
set -u
work=$(mktemp -d)
full=$work/full
mkdir -p "$full"
mounted=0
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k tmpfs "$full" 2> /dev/null; then
    mounted=1
else
    export KESTRANE_TEST_FULL_DISK=$full
fi
trap '[ $mounted = 1 ] && umount -l "$full"; rm -rf "$work"' EXIT
. "$(dirname "$0")/writers_common.sh" "$@"

# Sources big enough that no result fits in a byte.
make_sources 300

# The earlier files, then the disk filled to its last byte.
targets="book.csv book.xls doc.txt doc.rtf letter.txt sheet.csv deck.txt word.txt fields.csv"
for t in $targets; do printf 'earlier %s\n' "$t" > "$full/$t"; done
if [ $mounted = 1 ]; then
    dd if=/dev/zero of="$full/filler" bs=512 2> /dev/null
    dd if=/dev/zero of="$full/filler" bs=1 oflag=append conv=notrunc 2> /dev/null
fi

# name | source (below the work folder) | target | expected (exit status, or the result line) | needs an office
# (2: the tmpfs) | command with $S and $T
cases=(
    "tablion workbook to CSV|src/book.xls|book.csv|exit 14|0|\"\$bin/tablion\" \"\$S\" \"\$T\""
    "tablion text to workbook|src/rows.csv|book.xls|exit 25|0|\"\$bin/tablion\" \"\$S\" \"\$T\" --from csv"
    "leafmorph text|src/doc.pdf|doc.txt|exit 11|0|\"\$bin/leafmorph\" \"\$S\" \"\$T\""
    "Leafmorph.Leafmorph|src/doc.pdf|doc.txt|ConvertPDFToFile => -11|0|comcall Leafmorph.Leafmorph set \"InputFile=str:\$S\" set \"OutputFile=str:\$T\" call ConvertPDFToFile"
    "DrakeCom.Drake ConvertToRTF|src/doc.pdf|doc.rtf|ConvertToRTF => -2|0|comcall DrakeCom.Drake call ConvertToRTF \"str:\$S\" \"str:\$T\" str:"
    "Textmorph2 OpenWordSaveAs|src/letter.rtf|letter.txt|OpenWordSaveAs => -10|1|comcall Textmorph2.Textmorph2Ctrl call OpenWordSaveAs \"str:\$S\" \"str:\$T\" 2"
    "Gridmorph OpenXLSSaveAs|src/book.fods|sheet.csv|OpenXLSSaveAs => -10|1|comcall Gridmorph.GridmorphCtrl call OpenXLSSaveAs \"str:\$S\" '&*' \"str:\$T\" 6 false"
    "Slidemorph text route|src/deck.fodp|deck.txt|ConvertFile => -18|1|comcall Slidemorph.SlidemorphX set \"InputFile=str:\$S\" set \"OutputFile=str:\$T\" set TargetFileType=200 call ConvertFile"
    "textmorph word|src/letter.rtf|word.txt|result = -4|1|\"\$bin/textmorph\" word \"\$S\" \"\$T\""
    "Fieldsmith in place|full/fields.csv|fields.csv|csvTrimCSVFile => -2|2|comcall Gridmorph.GridmorphCtrl call csvTrimCSVFile \"str:\$S\" \"str:\$T\""
)

for row in "${cases[@]}"; do
    IFS='|' read -r name source target expected needsOffice command <<< "$row"
    if [ "$needsOffice" = 1 ] && [ $office = 0 ]; then
        echo "$name: skipped, no office installed"
        continue
    fi
    if [ "$needsOffice" = 2 ] && [ $mounted = 0 ]; then
        echo "$name: skipped, no tmpfs here"
        continue
    fi
    S=$work/$source
    T=$full/$target
    out=$(eval "$command" 2>&1)
    rc=$?
    if [ "${expected#exit }" != "$expected" ]; then
        [ "$rc" = "${expected#exit }" ] || { echo "$name: exit $rc, not ${expected#exit }: $out"; fail=1; }
    else
        grep -qxF -- "$expected" <<< "$out" || { echo "$name: no '$expected' in: $out"; fail=1; }
    fi
    [ "$(cat "$T")" = "earlier $target" ] || { echo "$name: the earlier file was not kept: $(head -c 80 "$T")"; fail=1; }
done
left=$(cd "$full" && ls -A | grep -vxF filler | sort | tr '\n' ' ')
expectedLeft=$(for t in $targets; do echo "$t"; done | sort | tr '\n' ' ')
[ "$left" = "$expectedLeft" ] || { echo "files left on the full disk: $left"; fail=1; }

# A file the user may write in a folder the user may not is written in
# place; on the full disk it is still kept whole. Root writes any folder,
# so the tool runs as another user here.
if [ $mounted = 1 ]; then
    chmod 755 "$work" "$work/src"
    chmod 644 "$work/src/book.xls"
    chmod 666 "$full/book.csv"
    chmod 555 "$full"
    out=$(setpriv --reuid 65534 --regid 65534 --clear-groups "$bin/tablion" "$work/src/book.xls" "$full/book.csv" 2>&1)
    rc=$?
    chmod 755 "$full"
    [ "$rc" = 14 ] || { echo "tablion in place: exit $rc, not 14: $out"; fail=1; }
    [ "$(cat "$full/book.csv")" = "earlier book.csv" ] || {
        echo "tablion in place: the earlier file was not kept: $(head -c 80 "$full/book.csv")"
        fail=1
    }
else
    echo "tablion in place: skipped, no tmpfs here"
fi
exit $fail
