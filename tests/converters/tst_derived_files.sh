#!/bin/bash
# The files a converter makes up names for (one per sheet, the parts of a
# joined file) and what it reports, with the real office:
# - Gridmorph joining the sheets of a workbook into one text file keeps its
#   parts in a folder of its own: a user's file named as a part is left as
#   it was, a link named as a part still leads to its file untouched, and
#   only the target is listed.
# - A per-sheet file whose name is a link to another user's file replaces
#   the link (Gridmorph, textmorph, Slidemorph); the other file keeps its
#   bytes and its owner (the run is root).
# - Outputs refused (they are the workbook read) are not listed as made,
#   and a refused join leaves nothing beside its target.
# - textmorph refuses a workbook or a ZIP package named as CSV, saying why.
# usage: tst_derived_files.sh <bin folder> <component folder> <data folder>
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/writers_common.sh" "$@"
export KESTRANE_HOME=$work/home
if [ $office = 0 ]; then
    echo "no office installed"
    exit 77
fi
if [ "$(id -u)" != 0 ]; then
    echo "not root: no other user's file can be made"
    exit 77
fi
chmod 755 "$work"

# A workbook of two sheets, One (two rows) and Two (one row).
/usr/bin/python3 - "$work/src/book.xls" <<'PY' || exit 1
import sys, xlwt
wb = xlwt.Workbook()
one = wb.add_sheet("One")
one.write(0, 0, "a"); one.write(0, 1, 1)
one.write(1, 0, "b"); one.write(1, 1, 2)
wb.add_sheet("Two").write(0, 0, "z")
wb.save(sys.argv[1])
PY

mkdir -p "$work/theirs"
ledger=$work/theirs/ledger.csv
# fresh: an empty case folder, and the other user's ledger as it was.
fresh() {
    rm -rf "$work/case"
    mkdir -p "$work/case"
    printf "another user's ledger\r\n" > "$ledger"
    chown 65534:65534 "$ledger"
    chmod 644 "$ledger"
    cp "$work/src/book.xls" "$work/case/book.xls"
}
ledger_intact() {
    [ "$(cat "$ledger")" = $'another user\'s ledger\r' ] || { echo "$1: the other user's file was written"; fail=1; }
    [ "$(stat -c %u:%g "$ledger")" = 65534:65534 ] || { echo "$1: the other user's file changed hands"; fail=1; }
}
expect_line() { grep -qxF -- "$2" <<< "$3" || { echo "$1: no '$2' in: $3"; fail=1; }; }
gm() { comcall Gridmorph.GridmorphCtrl "$@"; }
c=$work/case

# Joined: a user's m-One.csv and a link m-Two.csv beside the target.
fresh
printf 'mine\r\n' > "$c/m-One.csv"
ln -s "$ledger" "$c/m-Two.csv"
out=$(gm call OpenXLSSaveAs "str:$c/book.xls" '&*' "str:$c/m.csv" 6 false get FilesJustCreatedCount \
    call FilesJustCreated 1)
expect_line joined "OpenXLSSaveAs => 0" "$out"
expect_line joined "FilesJustCreatedCount = 1" "$out"
expect_line joined "FilesJustCreated => \"$c/m.csv\"" "$out"
[ "$(cat "$c/m.csv")" = $'a,1\r\nb,2\r\nz\r' ] || { echo "joined: the target is: $(cat -A "$c/m.csv")"; fail=1; }
[ "$(cat "$c/m-One.csv")" = $'mine\r' ] || { echo "joined: the user's m-One.csv is gone or changed"; fail=1; }
[ "$(readlink "$c/m-Two.csv")" = "$ledger" ] || { echo "joined: the link m-Two.csv was replaced"; fail=1; }
ledger_intact joined
[ "$(ls "$c" | tr '\n' ' ')" = "book.xls m-One.csv m-Two.csv m.csv " ] || { echo "joined: left: $(ls "$c")"; fail=1; }

# One file per sheet: the link m-Two.csv is replaced by the sheet's file.
fresh
ln -s "$ledger" "$c/m-Two.csv"
out=$(gm set CO_MultiFileOutput=bool:true call OpenXLSSaveAs "str:$c/book.xls" '&*' "str:$c/m.csv" 6 false \
    get FilesJustCreatedCount)
expect_line "per sheet" "OpenXLSSaveAs => 0" "$out"
expect_line "per sheet" "FilesJustCreatedCount = 2" "$out"
[ ! -L "$c/m-Two.csv" ] && [ "$(cat "$c/m-Two.csv")" = $'z\r' ] || { echo "per sheet: m-Two.csv is not sheet Two"; fail=1; }
ledger_intact "per sheet"

# Per-sheet files that are the workbook itself (hard links): refused, and
# not listed.
fresh
ln "$c/book.xls" "$c/m-One.csv"
ln "$c/book.xls" "$c/m-Two.csv"
out=$(gm set CO_MultiFileOutput=bool:true call OpenXLSSaveAs "str:$c/book.xls" '&*' "str:$c/m.csv" 6 false \
    get FilesJustCreatedCount)
expect_line refused "OpenXLSSaveAs => -10" "$out"
expect_line refused "FilesJustCreatedCount = 0" "$out"
cmp -s "$work/src/book.xls" "$c/book.xls" || { echo "refused: the workbook changed"; fail=1; }

# A joined target that is the workbook: refused, nothing left beside it.
fresh
ln "$c/book.xls" "$c/m.xls"
out=$(gm call OpenXLSSaveAs "str:$c/book.xls" '&One,Two' "str:$c/m.xls" 6 false get FilesJustCreatedCount)
expect_line "refused join" "OpenXLSSaveAs => -10" "$out"
expect_line "refused join" "FilesJustCreatedCount = 0" "$out"
cmp -s "$work/src/book.xls" "$c/book.xls" || { echo "refused join: the workbook changed"; fail=1; }
[ "$(ls "$c" | tr '\n' ' ')" = "book.xls m.xls " ] || { echo "refused join: left: $(ls "$c")"; fail=1; }

# textmorph: a sheet's file that is the workbook is refused and not printed;
# one that is a link to another user's file is replaced.
fresh
ln "$c/book.xls" "$c/out_1.csv"
out=$("$bin/textmorph" sheets "$c/book.xls" 1-2 "$c/out.csv" 2>&1)
expect_line "textmorph refused" "result = -6" "$out"
grep -qF "out_1.csv" <<< "$out" && { echo "textmorph refused: listed as written: $out"; fail=1; }
cmp -s "$work/src/book.xls" "$c/book.xls" || { echo "textmorph refused: the workbook changed"; fail=1; }
fresh
ln -s "$ledger" "$c/out_2.csv"
out=$("$bin/textmorph" sheets "$c/book.xls" 1-2 "$c/out.csv" 2>&1)
expect_line "textmorph link" "result = 0" "$out"
[ ! -L "$c/out_2.csv" ] && [ "$(cat "$c/out_2.csv")" = $'z\r' ] || { echo "textmorph link: out_2.csv is not sheet Two"; fail=1; }
ledger_intact "textmorph link"

# Slidemorph: a slide's own text file whose name is a link to another
# user's file replaces the link.
fresh
cp "$data/slidemorph/deck.fodp" "$c/deck.fodp"
ln -s "$ledger" "$c/dSlide1.txt"
out=$(comcall Slidemorph.SlidemorphX set "InputFile=str:$c/deck.fodp" set "OutputFile=str:$c/d" \
    set TargetFileType=200 set MultiFileOutput=bool:true set EndSlide=1 call ConvertFile)
expect_line "per slide" "ConvertFile => 0" "$out"
[ ! -L "$c/dSlide1.txt" ] && [ -s "$c/dSlide1.txt" ] || { echo "per slide: dSlide1.txt is not the slide's text"; fail=1; }
ledger_intact "per slide"

# textmorph: workbooks and packages named as CSV are refused with the
# reason; real text under that name converts.
fresh
/usr/bin/python3 - "$c/pkg.xlsx" <<'PY' || exit 1
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("[Content_Types].xml", "<Types/>")
    z.writestr("xl/workbook.xml", "<workbook/>")
PY
for what in book.xls pkg.xlsx; do
    cp "$c/$what" "$c/named.csv"
    rm -f "$c/out.csv"
    out=$("$bin/textmorph" sheets "$c/named.csv" '*' "$c/out.csv" 2>&1)
    expect_line "$what as CSV" "result = -4" "$out"
    grep -qF "is not read" <<< "$out" || { echo "$what as CSV: no reason given: $out"; fail=1; }
    [ ! -e "$c/out.csv" ] || { echo "$what as CSV: a file was written"; fail=1; }
done
printf 'x,1\r\ny,2\r\n' > "$c/named.csv"
out=$("$bin/textmorph" sheets "$c/named.csv" '*' "$c/out.csv" 2>&1)
expect_line "text as CSV" "result = 0" "$out"
exit $fail
