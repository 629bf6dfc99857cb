#!/bin/sh
# Time of one batch comparison of two PDFs of about PAGES pages each
# (default 100), made by LibreOffice from generated prose with one changed
# paragraph in every ten, by each PDF method: quick text extraction
# (Leafmorph) and rich text (the PDF-to-RTF converter). The run loads both
# documents into the window's editors, compares them and colours the
# differences. Usage: bench/pdfcompare/run.sh <build> [PAGES] [RUNS]
set -eu
# The shared steps (and the wait for a quiet machine) are bash.
[ -n "${BASH_VERSION:-}" ] || exec bash "$0" "$@"
. "$(dirname "$0")/../common.sh"
build=$(cd "${1:?build folder}" && pwd)
pages=${2:-100}
runs=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/runtime" "$work/home/config"
chmod 700 "$work/home/runtime"

# About 15 paragraphs of 60 words a page; in b every tenth paragraph has
# one word changed.
awk -v pages="$pages" -v out_a="$work/a.txt" -v out_b="$work/b.txt" 'BEGIN {
    split("the of and to in is that for it as with was on be by this are from at or which an have not", w, " ")
    srand(7)
    for (p = 1; p <= pages * 15; p++) {
        line = ""
        for (i = 1; i <= 60; i++)
            line = line w[int(rand() * 25) + 1] " "
        line = "Paragraph " p ": " line
        print line "\n" > out_a
        if (p % 10 == 0)
            sub(/Paragraph [0-9]+: [a-z]+/, "Paragraph " p ": CHANGED", line)
        print line "\n" > out_b
    }
}'
soffice -env:UserInstallation=file://"$work/lo" --headless --convert-to pdf --outdir "$work" \
    "$work/a.txt" "$work/b.txt" >/dev/null 2>&1
echo "pages: $(pdfinfo "$work/a.pdf" | awk '/^Pages:/ { print $2 }') and $(pdfinfo "$work/b.pdf" | awk '/^Pages:/ { print $2 }')"

run() {
    printf '[1_CompareFile]\r\nbDoQuickTextExtraction=%s\r\n' "$1" > "$work/home/Kestrane.INI"
    times=""
    i=0
    while [ $i -lt "$runs" ]; do
        rm -f "$work/run.log"
        start=$(date +%s.%N)
        status=0
        env -u DISPLAY -u WAYLAND_DISPLAY KESTRANE_HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
            XDG_RUNTIME_DIR="$work/home/runtime" LC_ALL=C \
            "$build/bin/kestrane" /M "$work/a.pdf" /S "$work/b.pdf" /T "$work/r.txt" /R2 /L "$work/run.log" \
            /X /G 2>/dev/null || status=$?
        end=$(date +%s.%N)
        if grep -q "Failed to convert" "$work/run.log" 2>/dev/null; then
            echo "$2: the method failed and the other one was used" >&2
            exit 1
        fi
        times="$times $(awk "BEGIN { printf \"%.2f\", $end - $start }")"
        i=$((i + 1))
    done
    median=$(echo "$times" | tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
    echo "$2: median $median s of$times (exit $status: the difference count)"
}

run TRUE "quick text extraction (Leafmorph)"
run FALSE "rich text (PDF-to-RTF converter)"

# The conversions alone, one document each, through the components.
convert_only() {
    start=$(date +%s.%N)
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen LC_ALL=C "$build/bin/comcall" --no-events "$@" \
        >/dev/null 2>&1
    end=$(date +%s.%N)
    awk "BEGIN { printf \"%.2f\", $end - $start }"
}
echo "conversion of a.pdf alone: quick $(convert_only Leafmorph.Leafmorph set InputFile="$work/a.pdf" \
    set OutputFile="$work/a.txt" call ConvertPDFToFile) s, rich $(convert_only DrakeCom.Drake call ResetConverter \
    call ConvertToRTF "$work/a.pdf" "$work/a.rtf" "") s"
