#!/usr/bin/env bash
# The older comparer's batch against ours on the pairs its compare-files
# window finds hardest: mvo making the change-list report
# (/M m /S s /R 2 /T report /X) against kestrane making the same report
# (/M m /S s /R2 /T report /X /G). The two run one after the other, runs
# times each; medians of the wall clock and of the CPU time (user and
# system), and their ratios mvo / ours.
#
#   bench/mvo/run.sh [--build DIR] [--inputs DIR] [--runs N] [--pairs "scattered8 scattered20 many80000 many160000"]
#
# scatteredN are the 1 % scattered pairs of bench/window/gen_pairs.py (N
# MB); manyN has a line added after every second of N lines, as
# bench/window/many_differences.sh makes them. Inputs are generated once
# into the inputs folder (default <build>/bench-mvo-inputs).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
inputs=""
runs=5
pairs="scattered8 scattered20 many80000 many160000"
read_options build inputs runs pairs -- "$@"
[ -n "$inputs" ] || inputs="$build/bench-mvo-inputs"

program="$build/bin/kestrane"
mvo="$build/bin/mvo"
require_tools "build kestrane and mvo first" "$program" "$mvo" /usr/bin/time

make_inputs() {
  mkdir -p "$inputs"
  python3 "$here/../window/gen_pairs.py" "$inputs/window"
  for n in 80000 160000; do
    python3 - "$inputs" "$n" <<'PY'
import sys
out, n = sys.argv[1], int(sys.argv[2])
with open("%s/many%d.m.txt" % (out, n), "w") as m, open("%s/many%d.s.txt" % (out, n), "w") as s:
    for i in range(n):
        line = "line %d of the text with some words\n" % i
        m.write(line)
        s.write(line)
        if i % 2 == 0:
            s.write("added after line %d\n" % i)
PY
  done
}
generate_once "$inputs" "generating inputs in $inputs" make_inputs

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Runs a command once in fresh private folders; prints "wall_s cpu_s".
run_once() {
  local secs cpu
  read -r secs cpu _ < <(time_in_private_folders "$@")
  echo "$secs $cpu"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 0.01; printf "%.2f", a / b }'; }

printf '%-11s %6s %8s %8s %6s %8s %8s %6s\n' pair MB mvo_s ours_s ratio mvo_cpu ours_cpu ratio
for pair in $pairs; do
  case "$pair" in
    many*) m="$inputs/$pair.m.txt"; s="$inputs/$pair.s.txt" ;;
    *) m="$inputs/window/$pair.m.txt"; s="$inputs/window/$pair.s.txt" ;;
  esac
  [ -f "$m" ] || { echo "no $m: remove $inputs to make the inputs again" >&2; exit 2; }
  mb=$(awk -v b="$(stat -c %s "$s")" 'BEGIN { printf "%.1f", b / 1e6 }')
  : > "$scratch/mvo" && : > "$scratch/ours"
  for ((i = 0; i < runs; i++)); do
    run_once "$mvo" /M "$m" /S "$s" /R 2 /T "$scratch/mvo.txt" /X >> "$scratch/mvo"
    run_once "$program" /M "$m" /S "$s" /R2 /T "$scratch/ours.txt" /X /G >> "$scratch/ours"
  done
  mw=$(cut -d' ' -f1 "$scratch/mvo" | median); mc=$(cut -d' ' -f2 "$scratch/mvo" | median)
  ow=$(cut -d' ' -f1 "$scratch/ours" | median); oc=$(cut -d' ' -f2 "$scratch/ours" | median)
  printf '%-11s %6s %8s %8s %6s %8s %8s %6s\n' "$pair" "$mb" "$mw" "$ow" "$(ratio "$mw" "$ow")" \
    "$mc" "$oc" "$(ratio "$mc" "$oc")"
done
