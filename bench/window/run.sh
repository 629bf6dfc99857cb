#!/usr/bin/env bash
# Times the compare-files window's batch comparison (the program run
# headless from its command line) against the engine alone on the same
# pair: median of the runs, and peak memory. Then the same batch with a
# change-list report (/R2), and the older comparer (mvo) making the same
# report (/R 2), against that run.
#
#   bench/window/run.sh [--build DIR] [--inputs DIR] [--runs N] [--pairs "report scattered1 ..."]
#
# Inputs are generated once (seeded) into the inputs folder (default
# <build>/bench-window-inputs), never into the source tree. Each program
# run gets private settings and runtime folders.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
inputs=""
runs=3
pairs="report scattered1 oneline scattered8 scattered20"
read_options build inputs runs pairs -- "$@"
[ -n "$inputs" ] || inputs="$build/bench-window-inputs"

program="$build/bin/kestrane"
mvo="$build/bin/mvo"
engine="$build/bin/bench_engine"
require_tools "build kestrane, mvo and bench_engine first" "$program" "$mvo" "$engine" /usr/bin/time
generate_once "$inputs" "generating inputs in $inputs" python3 "$here/gen_pairs.py" "$inputs"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

. "$here/measure.sh"

printf '%-12s %6s %8s %8s %6s %8s %6s %8s %7s %8s %7s %8s\n' pair MB engine_s aio_s ratio sbs_s ratio \
  report_s vs_sbs mvo_s vs_rep peak_MB
for pair in $pairs; do
  m="$inputs/$pair.m.txt"
  s="$inputs/$pair.s.txt"
  [ -f "$m" ] || { echo "no $m: remove $inputs to make the inputs again" >&2; exit 2; }
  mb=$(awk -v b="$(stat -c %s "$m")" 'BEGIN {printf "%.1f", b / 1e6}')
  read -r te _ < <(measure "$engine" "$m" "$s")
  read -r ta pa < <(measure "$program" /M "$m" /S "$s" /F1 /X /G)
  read -r tb pb < <(measure "$program" /M "$m" /S "$s" /X /G)
  read -r tr pr < <(measure "$program" /M "$m" /S "$s" /R2 /T "$scratch/report.txt" /X /G)
  read -r tm _ < <(measure "$mvo" /M "$m" /S "$s" /R 2 /T "$scratch/mvo.txt" /X)
  peak=$(( (pa > pb ? pa : pb) / 1024 ))
  peak=$(( (pr / 1024 > peak ? pr / 1024 : peak) ))
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b <= 0) b = 0.01; printf "%.0f", a / b}'; }
  share() { awk -v a="$1" -v b="$2" 'BEGIN {if (b <= 0) b = 0.01; printf "%.2f", a / b}'; }
  printf '%-12s %6s %8s %8s %6s %8s %6s %8s %7s %8s %7s %8s\n' "$pair" "$mb" "$te" "$ta" "$(ratio "$ta" "$te")" \
    "$tb" "$(ratio "$tb" "$te")" "$tr" "$(share "$tr" "$tb")" "$tm" "$(share "$tm" "$tr")" "$peak"
done
