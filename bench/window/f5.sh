#!/usr/bin/env bash
# F5 in the shown compare-files window, offscreen (bench_window): reload
# both files and compare until the coloured view is painted, for the All In
# One and the Side By Side view, against the engine alone on the text the
# window compared plus reading both files, and the floor of bare text
# edits given the same texts, all in one run for each pair. The pairs are
# those of run.sh ("report" is the 1.3 MB prose pair, "scattered1" 1 MB of
# lines) and "pages300", the first megabyte of the prose pair as .docx
# (written by LibreOffice through make_docx.sh).
#
#   bench/window/f5.sh [--build DIR] [--inputs DIR] [--runs N] [--pairs "report scattered1 pages300"]
#
# Inputs are generated once (seeded) into the inputs folder (default
# <build>/bench-window-inputs), never into the source tree.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
inputs=""
runs=5
pairs="report scattered1 pages300"
read_options build inputs runs pairs -- "$@"
[ -n "$inputs" ] || inputs="$build/bench-window-inputs"

window="$build/bin/bench_window"
require_tools "build bench_window first" "$window"
generate_once "$inputs" "generating inputs in $inputs" python3 "$here/gen_pairs.py" "$inputs"

for pair in $pairs; do
  m="$inputs/$pair.m.txt"
  s="$inputs/$pair.s.txt"
  if [ "$pair" = pages300 ]; then
    m="$inputs/pages300.m.docx"
    s="$inputs/pages300.s.docx"
    [ -f "$m" ] && [ -f "$s" ] || bash "$here/make_docx.sh" "$inputs" > /dev/null
  fi
  [ -f "$m" ] || { echo "no $m: remove $inputs to make the inputs again" >&2; exit 2; }
  echo "== $pair ($(basename "$m"), $(stat -c %s "$m") bytes), median of $runs"
  env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C QT_QPA_PLATFORM=offscreen "$window" "$m" "$s" "$runs"
done
