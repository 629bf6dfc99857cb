#!/bin/bash
# Black-box run of the PDF conversion control through comcall, the way a
# host creates and drives it by its ProgID: defaults, a conversion to text
# and to HTML, result codes with their texts and events, and the settings
# file written with its keys in order and read back by a second instance.
# usage: tst_leafmorph_comcall.sh <comcall> <component folder> <data folder>
set -eu
comcall=$1
export KESTRANE_COMPONENT_PATH=$2
data=$3
export KESTRANE_LIBRARY_PATH=$(dirname "$comcall")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KESTRANE_SYSDIR=$work/sys XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/cfg
mkdir -p "$work/sys" "$work/run" "$work/cfg"
chmod 700 "$work/run"
pdf=$data/twopages.pdf
fail=0

check() { # name expected actual
    if [ "$2" != "$3" ]; then
        echo "$1:"; diff <(echo "$2") <(echo "$3") || true; fail=1
    fi
}

out=$("$comcall" Leafmorph.Leafmorph get IgnoreProtect get TargetFileType get FirstPage get LastPage \
    get InputFile get PageBreakString get ErrorString get tsSetDupMaxDeltaX get tsSetDupMaxDeltaY get id:1745027089 2>&1)
check "defaults" 'IgnoreProtect = "True"
TargetFileType = 1
FirstPage = 0
LastPage = 0
InputFile = " "
PageBreakString = ""
ErrorString = " "
tsSetDupMaxDeltaX = 0
tsSetDupMaxDeltaY = 0.4
id:1745027089 = 0.15' "$out"

out=$("$comcall" Leafmorph.Leafmorph set "InputFile=str:$pdf" set "OutputFile=str:$work/out.txt" \
    set PageBreakString=-- call ConvertPDFToFile \
    set TargetFileType=2 set "OutputFile=str:$work/out.htm" call ConvertPDFToFile 2>&1)
check "conversions" 'ConvertPDFToFile => 0
ConvertPDFToFile => 0' "$out"
check "text file" 'Leafmorph fixture

First page of two, with <markup> & quotes.
--
Second page.
--' "$(cat "$work/out.txt")"
if ! grep -q '<p>First page of two, with &lt;markup&gt; &amp; quotes.</p>' "$work/out.htm"; then
    echo "HTML not escaped:"; cat "$work/out.htm"; fail=1
fi

printf '%%PDF-1.4\n1 0 obj\n<< /Type /Catalog\ngarbage\n' > "$work/damaged.pdf"
out=$("$comcall" Leafmorph.Leafmorph set "InputFile=str:$work/missing.pdf" set "OutputFile=str:$work/x.txt" \
    call ConvertPDFToFile get ErrorString \
    set "InputFile=str:$work/damaged.pdf" call ConvertPDFToFile \
    set "InputFile=str:$pdf" set LastPage=3 call ConvertPDFToFile set LastPage=2 call ConvertPDFToFile \
    set TargetFileType=3 call ConvertPDFToFile get ErrorString set IgnoreProtect=maybe 2>&1) && rc=0 || rc=$?
check "codes and texts" "event OnError(-2, \"Leafmorph\\\\OpenPDF: File is invalid or could not open\\n  $work/missing.pdf\")
ConvertPDFToFile => -2
ErrorString = \"Leafmorph\\\\OpenPDF: File is invalid or could not open\\n  $work/missing.pdf\"
event OnError(-6, \"Leafmorph\\\\OpenPDF: PDF File is damaged\")
ConvertPDFToFile => -6
event OnError(-9, \"Leafmorph: Invalid arguments\")
ConvertPDFToFile => -9
ConvertPDFToFile => 0
event OnError(-11, \"Leafmorph: Failed to convert\")
ConvertPDFToFile => -11
ErrorString = \"Leafmorph: Failed to convert\"
comcall: error 13: Type mismatch" "$out"
check "exit status of the refused IgnoreProtect" 2 "$rc"

out=$("$comcall" Leafmorph.Leafmorph set "StateFileUser=str:$work/user.ini" set tsLineMinDeltaX=-0.25 \
    set tsFlowMaxDeltaY=3 set "PasswordUser=str:secret" set IgnoreProtect=false call SaveSettingsUser 2>&1)
check "save" 'SaveSettingsUser => true' "$out"
check "location" "msStateFileUser=$work/user.ini" "$(grep msStateFileUser "$work/sys/Leafmorph.INI" | tr -d '\r')"
check "keys in order" 'msInputFile msOutputFile msPasswordUser msPasswordOwner msPageBreakString mlFirstPage mlLastPage mlTargetFileType mbIgnoreProtect md_tsBlockkOverlapSlack md_tsBlockMaxFontSizeRatio md_tsBlockMaxSpacing md_tsFlowMaxDeltaY md_tsLineMaxBaselineDelta md_tsLineMaxSubscriptDeltaX md_tsLineMaxSubscriptFontSizeRatio md_tsLineMaxSuperscriptFontSizeRatio md_tsLineMaxSuperscriptDeltaX md_tsLineMinDeltaX md_tsLineMinSubscriptOverlap md_tsLineMinSuperscriptFontSizeRatio md_tsLineMinSubscriptFontSizeRatio md_tsLineMinSuperscriptOverlap md_tsLineOverlapSlack md_tsLineMaxFontSizeRatio md_tsSetDupMaxDeltaX md_tsSetDupMaxDeltaY md_tsWordDefMaxSpaceWidth md_tsWordDefMinSpaceWidth md_tsWordMaxSpaceWidth md_tsWordMinSpaceWidth' \
    "$(tr -d '\r' < "$work/user.ini" | sed -n 's/=.*//p' | tr '\n' ' ' | sed 's/ $//')"
if grep -q secret "$work/user.ini"; then echo "password in clear"; fail=1; fi
check "mode" 600 "$(stat -c %a "$work/user.ini")"

out=$("$comcall" Leafmorph.Leafmorph set "StateFileUser=str:$work/user.ini" call LoadSettingsUser \
    get tsLineMinDeltaX get tsFlowMaxDeltaY get PasswordUser get IgnoreProtect 2>&1)
check "read back" 'LoadSettingsUser => true
tsLineMinDeltaX = -0.25
tsFlowMaxDeltaY = 3
PasswordUser = "secret"
IgnoreProtect = "False"' "$out"
exit $fail
