#!/usr/bin/env bash
# Pairs where every other line has a line added after it (one difference
# for every two lines), at growing sizes: the older comparer (mvo) and our
# batch each making the change-list report, against GNU diff on the same
# pair. Each program's time per thousand lines should stay flat as the
# pair grows.
#
#   bench/window/many_differences.sh [--build DIR] [--runs N] [--lines "20000 80000 160000"]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
runs=3
sizes="20000 80000 160000"
read_options build runs lines=sizes -- "$@"
program="$build/bin/kestrane"
mvo="$build/bin/mvo"
require_tools "build kestrane and mvo first" "$program" "$mvo" /usr/bin/time /usr/bin/diff

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

. "$here/measure.sh"

printf '%8s %6s %8s %8s %10s %8s %10s\n' lines MB diff_s mvo_s mvo_per_kl ours_s ours_per_kl
for n in $sizes; do
  python3 - "$scratch" "$n" <<'PY'
import sys
out, n = sys.argv[1], int(sys.argv[2])
with open(out + "/m.txt", "w") as m, open(out + "/s.txt", "w") as s:
    for i in range(n):
        line = "line %d of the text with some words\n" % i
        m.write(line)
        s.write(line)
        if i % 2 == 0:
            s.write("added after line %d\n" % i)
PY
  mb=$(awk -v b="$(stat -c %s "$scratch/s.txt")" 'BEGIN {printf "%.1f", b / 1e6}')
  read -r td _ < <(measure /usr/bin/diff "$scratch/m.txt" "$scratch/s.txt")
  read -r tm _ < <(measure "$mvo" /M "$scratch/m.txt" /S "$scratch/s.txt" /R 2 /T "$scratch/mvo.txt" /X)
  read -r to _ < <(measure "$program" /M "$scratch/m.txt" /S "$scratch/s.txt" /R2 /T "$scratch/ours.txt" /X /G)
  per() { awk -v t="$1" -v n="$n" 'BEGIN {printf "%.4f", t / (n / 1000)}'; }
  printf '%8s %6s %8s %8s %10s %8s %10s\n' "$n" "$mb" "$td" "$tm" "$(per "$tm")" "$to" "$(per "$to")"
done
