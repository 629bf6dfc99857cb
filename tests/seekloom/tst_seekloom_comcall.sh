#!/bin/bash
# Black-box runs of the find-in-files control through comcall, the way a
# host creates and drives it, and of the seekloom tool: properties by name
# and by dispatch id, a search over a small tree with its exact tab report,
# and (when LibreOffice is installed) a search through office documents.
# usage: tst_seekloom_comcall.sh <comcall> <component folder> <seekloom tool>
set -eu
comcall=$1
export KESTRANE_COMPONENT_PATH=$2
tool=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KESTRANE_SYSDIR=$work/sys XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/cfg
mkdir -p "$work/sys" "$work/run" "$work/cfg" "$work/t/sub" "$work/src"
chmod 700 "$work/run"
fail=0
t=$work/t

printf 'one abc\r\nABC\tabc\r\n' > "$t/a.txt"
printf 'abc\n' > "$t/sub/b.txt"
printf 'abc\n' > "$t/c.log"

out=$("$comcall" SEEKLOOM.SeekloomCtrl.1 set "SearchPath=str:$t" get id:5 set id:6=str:*.txt get SearchExt \
    set id:0=abc get SearchString set ThreadPriority=9 get id:11 set LookInSubfolders=true \
    call Begin wait 1500 get SearchCount get id:9 call id:15 1 '&' '&' '&' '&' call GetFileData 9 '&' '&' '&' '&' \
    call SaveDataToTabFile "str:$work/r.tab" 2>&1)
expected="id:5 = \"$t/\"
SearchExt = \"*.TXT\"
SearchString = \"abc\"
id:11 = 2
event ScanStarted()
Begin => true
event ScanCompleted()
SearchCount = 4
id:9 = false
id:15 => true
out[2] = \"$t/a.txt\"
out[3] = 2
out[4] = 1
out[5] = \"ABC\\tabc\"
event OnError(506, \"RecordNumber argument is invalid\")
GetFileData => false
out[2] = \"\"
out[3] = 0
out[4] = 0
out[5] = \"\"
SaveDataToTabFile => true"
if [ "$out" != "$expected" ]; then
    echo "search through comcall:"; diff <(echo "$expected") <(echo "$out") || true; fail=1
fi
printf 'File\tLine\tCol\tItemFound\r\n%s\t1\t5\tabc\r\n%s\t2\t1\tABC\tabc\r\n%s\t2\t5\tabc\r\n%s\t1\t1\tabc\r\n' \
    "$t/a.txt" "$t/a.txt" "$t/a.txt" "$t/sub/b.txt" > "$work/expected.tab"
if ! cmp -s "$work/expected.tab" "$work/r.tab"; then
    echo "tab report:"; diff "$work/expected.tab" "$work/r.tab" || true; fail=1
fi
if [ ! -f "$work/sys/Seekloom_v2.INI" ] || ! grep -q '^LookInSubfolders=TRUE' "$work/sys/Seekloom_v2.INI"; then
    echo "state file Seekloom_v2.INI missing or not written"; fail=1
fi

# The tool prints the same report.
"$tool" abc "$t" --ext ".txt" --subfolders > "$work/tool.tab" || { echo "seekloom tool failed"; fail=1; }
if ! cmp -s "$work/expected.tab" "$work/tool.tab"; then
    echo "tool report:"; diff "$work/expected.tab" "$work/tool.tab" || true; fail=1
fi

# A missing path: start, error, completion.
out=$("$comcall" SEEKLOOMLib.Seekloom set "SearchPath=str:$work/none" set SearchExt=*.* set SearchString=x \
    call Begin 2>&1)
expected="event ScanStarted()
Begin => true
event OnError(508, \"Invalid Search Folder/Path: $work/none/\")
event ScanCompleted()"
if [ "$out" != "$expected" ]; then
    echo "missing path:"; diff <(echo "$expected") <(echo "$out") || true; fail=1
fi

soffice=/usr/lib/libreoffice/program/soffice
if [ ! -x "$soffice" ] || [ ! -f "$(dirname "$comcall")/libSeekloomOffice.so" ]; then
    echo "LibreOffice or SeekloomOffice missing: office documents not tried"
    exit $fail
fi
o=$work/office
mkdir -p "$o"
printf '<html><body><p>alpha</p><p>The hidden zebra word</p></body></html>' > "$work/src/report.html"
printf 'name,animal\nfirst,giraffe\nsecond,zebra\n' > "$work/src/sheet.csv"
"$soffice" -env:UserInstallation="file://$work/profile" --headless --convert-to 'docx:MS Word 2007 XML' \
    --outdir "$o" "$work/src/report.html" > /dev/null 2>&1
"$soffice" -env:UserInstallation="file://$work/profile" --headless --convert-to xls --outdir "$o" \
    "$work/src/sheet.csv" > /dev/null 2>&1
# OpenDocument text and sheets, what the office saves by default.
"$soffice" -env:UserInstallation="file://$work/profile" --headless --convert-to odt --outdir "$o" \
    "$work/src/report.html" > /dev/null 2>&1
"$soffice" -env:UserInstallation="file://$work/profile" --headless --convert-to ods --outdir "$o" \
    "$work/src/sheet.csv" > /dev/null 2>&1
# An OpenDocument name over a damaged archive: reported, never skipped.
printf 'PK\003\004zebra' > "$o/zz_broken.odt"
# A workbook that no office can open, named after the good one: none of
# the good one's text may be filed under it.
printf '\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1zebra' > "$o/zz_broken.xls"
if [ ! -f "$o/report.docx" ] || [ ! -f "$o/sheet.xls" ] || [ ! -f "$o/report.odt" ] || [ ! -f "$o/sheet.ods" ]; then
    echo "could not make the office fixtures"; exit 1
fi
# The good text document cut short (its archive's directory lost), and
# random bytes with the word in them under a text document's name: neither
# is a document, and neither may pass for one without its text (a repair
# that keeps nothing) or for text (the office's text import).
head -c $(($(stat -c %s "$o/report.odt") / 2)) "$o/report.odt" > "$o/zz_cut.odt"
/usr/bin/python3 -c '
import random, sys
r = random.Random(61)
open(sys.argv[1], "wb").write(bytes(r.getrandbits(8) for _ in range(4000)) + b"\nzebra\n")' "$o/zz_random.odt"
out=$("$comcall" SEEKLOOM.SeekloomCtrl.1 set "SearchPath=str:$o" set SearchExt=*.* set SearchString=zebra \
    set ThreadPriority=4 get SupportOfficeDocs call Begin wait 180000 get SearchActive get SearchCount \
    call SaveDataToTabFile "str:$work/office.tab" 2>&1)
expected="SupportOfficeDocs = true
event ScanStarted()
Begin => true
event OnError(504, \"Unable to open file:  $o/zz_broken.odt\")
event OnError(504, \"Unable to open file:  $o/zz_broken.xls\")
event OnError(504, \"Unable to open file:  $o/zz_cut.odt\")
event OnError(504, \"Unable to open file:  $o/zz_random.odt\")
event ScanCompleted()
SearchActive = false
SearchCount = 4
SaveDataToTabFile => true"
if [ "$out" != "$expected" ]; then
    echo "office search:"; diff <(echo "$expected") <(echo "$out") || true; fail=1
fi
printf 'File\tLine\tCol\tItemFound\r\n%s\t2\t12\tzebra word\r\n%s\t2\t12\tzebra word\r\n%s\t3\t8\tzebra\r\n%s\t3\t8\tzebra\r\n' \
    "$o/report.docx" "$o/report.odt" "$o/sheet.ods" "$o/sheet.xls" > "$work/expected.tab"
if ! cmp -s "$work/expected.tab" "$work/office.tab"; then
    echo "office tab report:"; diff "$work/expected.tab" "$work/office.tab" || true; fail=1
fi
# The host's own copy of a document.
out=$("$comcall" SEEKLOOM.SeekloomCtrl.1 call SaveOfficeDocAsText "str:$o/sheet.xls" "str:$work/sheet.txt" \
    call SaveOfficeDocAsText "str:$work/expected.tab" "str:$work/none.txt" \
    call SaveOfficeDocAsText "str:$o/zz_cut.odt" "str:$work/none.txt" 2>&1)
expected="SaveOfficeDocAsText => true
SaveOfficeDocAsText => false
SaveOfficeDocAsText => false"
if [ "$out" != "$expected" ] || ! grep -q "$(printf 'second\tzebra')" "$work/sheet.txt" || [ -e "$work/none.txt" ]; then
    echo "SaveOfficeDocAsText:"; diff <(echo "$expected") <(echo "$out") || true; cat -A "$work/sheet.txt" || true; fail=1
fi
# Every private copy was removed.
if [ -n "$(ls -A "$work/run/kestrane" 2>/dev/null | grep '^SKL' || true)" ]; then
    echo "copies left in the private temporary folder:"; ls -la "$work/run/kestrane"; fail=1
fi
exit $fail
