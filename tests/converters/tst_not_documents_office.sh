#!/bin/bash
# Random bytes under a document's name, through every tool and control
# that opens a user's document: each refuses the file with its own "cannot
# open" result and reason, and writes no target. Before, the office read
# such files through its text import and the conversions "succeeded" with
# garbage. Needs LibreOffice for the office routes: without it the whole
# test is reported skipped (exit 77).
# usage: tst_not_documents_office.sh <program folder> <component folder>
set -u
bin=$1
export KESTRANE_COMPONENT_PATH=$2
export KESTRANE_LIBRARY_PATH=$bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home KESTRANE_SYSDIR=$work/sys XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/cfg \
    XDG_STATE_HOME=$work/state QT_QPA_PLATFORM=offscreen LC_ALL=C TZ=UTC
mkdir -p "$HOME" "$work/sys" "$work/run" "$work/cfg" "$work/state" "$work/out"
chmod 700 "$work/run"
soffice=/usr/lib/libreoffice/program/soffice
if [ ! -x "$soffice" ]; then
    echo "LibreOffice missing: skipped"
    exit 77
fi
fail=0

# 4,000 bytes that are no document, the same every run, under each name.
/usr/bin/python3 -c '
import random, sys
r = random.Random(61)
data = bytes(r.getrandbits(8) for _ in range(4000))
for name in sys.argv[1:]:
    open(name, "wb").write(data)' "$work/rnd.docx" "$work/rnd.doc" "$work/rnd.odt" "$work/rnd.xls" "$work/rnd.ods" \
    "$work/rnd.pptx" "$work/rnd.pdf"
printf '<html><body><p>A real document</p></body></html>' > "$work/real.html"
"$soffice" -env:UserInstallation="file://$work/profile" --headless --convert-to 'docx:MS Word 2007 XML' \
    --outdir "$work" "$work/real.html" > /dev/null 2>&1
[ -f "$work/real.docx" ] || { echo "could not make real.docx"; exit 1; }

reason="No document format recognises the file"
o=$work/out
# name | exit status | text the output or the log shows | target that must not exist | command
cases=(
    "tablion|13|Incorrect input file type|$o/t.csv|$bin/tablion $work/rnd.xls $o/t.csv"
    "leafmorph|2|File is invalid or could not open|$o/l.txt|$bin/leafmorph $work/rnd.pdf $o/l.txt"
    "textmorph word .docx|1|result = -4|$o/w.txt|$bin/textmorph word $work/rnd.docx $o/w.txt"
    "textmorph word .odt|1|result = -4|$o/w2.txt|$bin/textmorph word $work/rnd.odt $o/w2.txt"
    "textmorph workbook|1|result = -4|$o/b.csv|$bin/textmorph workbook $work/rnd.xls $o/b.csv"
    "textmorph sheets|1|result = -4|$o/sh.csv|$bin/textmorph sheets $work/rnd.xls 1 $o/sh.csv"
    "Textmorph2 OpenWordSaveAs|0|OpenWordSaveAs => -10|$o/t2.txt|$bin/comcall Textmorph2.Textmorph2Ctrl call OpenWordSaveAs str:$work/rnd.doc str:$o/t2.txt 2 get ErrorString"
    "Gridmorph OpenXLSSaveAs|0|OpenXLSSaveAs => -10|$o/g.csv|$bin/comcall Gridmorph.GridmorphCtrl call OpenXLSSaveAs str:$work/rnd.ods str:&* str:$o/g.csv 6 false"
    "Slidemorph text route|0|ConvertFile => -10|$o/s.txt|$bin/comcall Slidemorph.SlidemorphX set InputFile=str:$work/rnd.pptx set OutputFile=str:$o/s.txt set TargetFileType=200 call ConvertFile"
    "Seekloom word text|1|cannot convert $work/rnd.odt|-|$bin/seekloom zebra $work/rnd.odt --office"
    "Seekloom sheet text|1|cannot convert $work/rnd.xls|-|$bin/seekloom zebra $work/rnd.xls --office"
    "Kestrane batch|255|-|$o/r.txt|$bin/kestrane /M $work/rnd.docx /S $work/real.docx /T $o/r.txt /R2 /X /G /L $o/k.log"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name status text target command <<< "$c"
    read -r -a argv <<< "$command"
    out=$(timeout 300 "${argv[@]}" 2>&1)
    rc=$?
    [ "$rc" = "$status" ] || { echo "$name: exit $rc, not $status: $out"; fail=1; }
    [ "$text" = - ] || [[ $out == *"$text"* ]] || { echo "$name: no \"$text\" in: $out"; fail=1; }
    [ "$target" = - ] || [ ! -e "$target" ] || { echo "$name: $target was written"; fail=1; }
done
# Where the office route says why, it names the file as no document.
out=$("$bin/comcall" Textmorph2.Textmorph2Ctrl call OpenWordSaveAs "str:$work/rnd.docx" "str:$o/t3.txt" 2 2>&1)
[[ $out == *"$reason"* ]] || { echo "Textmorph2 gives no reason: $out"; fail=1; }
out=$("$bin/seekloom" zebra "$work/rnd.ods" --office 2>&1)
[[ $out == *"$reason"* ]] || { echo "Seekloom gives no reason: $out"; fail=1; }
grep -q "$reason" "$o/k.log" || { echo "Kestrane's log gives no reason:"; cat "$o/k.log"; fail=1; }
exit $fail
