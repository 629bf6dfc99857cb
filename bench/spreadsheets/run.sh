#!/bin/sh
# Time of one batch comparison of two workbooks (about MB each, default 5)
# by the library route (Tablion) and by the control route (Gridmorph over
# LibreOffice), against LibreOffice's own conversion of both workbooks to
# CSV. Usage: bench/spreadsheets/run.sh <build> [MB]
set -eu
# The shared steps (and the wait for a quiet machine) are bash.
[ -n "${BASH_VERSION:-}" ] || exec bash "$0" "$@"
. "$(dirname "$0")/../common.sh"
build=$(cd "${1:?build folder}" && pwd)
mb=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/runtime" "$work/home/config"
chmod 700 "$work/home/runtime"
/usr/bin/python3 "$(dirname "$0")/make_workbooks.py" "$work" "$mb"
ls -l "$work/a.xls" "$work/b.xls"

run() {
    printf '[1_CompareFile]\nbExcelQuickTextExtraction=%s\n' "$1" > "$work/home/Kestrane.INI"
    start=$(date +%s.%N)
    env -u DISPLAY -u WAYLAND_DISPLAY KESTRANE_HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
        XDG_RUNTIME_DIR="$work/home/runtime" LC_ALL=C \
        "$build/bin/kestrane" /M "$work/a.xls" /S "$work/b.xls" /T "$work/r.txt" /R2 /Y '*' /Z '*' /X /G \
        2>/dev/null || status=$?
    end=$(date +%s.%N)
    echo "$2: $(awk "BEGIN { printf \"%.1f\", $end - $start }") s, exit ${status:-0}"
    status=
}

run TRUE "library route (Tablion)"
run FALSE "control route (Gridmorph, LibreOffice)"
start=$(date +%s.%N)
soffice -env:UserInstallation=file://"$work/lo" --headless --convert-to csv --outdir "$work/lo-out" \
    "$work/a.xls" "$work/b.xls" >/dev/null 2>&1
end=$(date +%s.%N)
echo "LibreOffice --convert-to csv, both workbooks: $(awk "BEGIN { printf \"%.1f\", $end - $start }") s"
