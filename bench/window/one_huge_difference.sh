#!/usr/bin/env bash
# One difference that grows: a 5-line file against files of growing numbers
# of lines sharing none of them, so the whole pair is one changed range.
# F5 in the shown window (bench_window, both views) at each size, with its
# time per thousand lines, which stays flat where drawing the range is
# linear in its size. Beside it, many small differences at the same size:
# the long file against a copy with about 1 % of its lines replaced by
# others from the same generator.
#
#   bench/window/one_huge_difference.sh [--build DIR] [--runs N] [--lines "12500 25000 50000"]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
runs=1
sizes="12500 25000 50000"
read_options build runs lines=sizes -- "$@"
window="$build/bin/bench_window"
require_tools "build bench_window first" "$window"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 - "$scratch" $sizes <<'PY'
import random, sys
folder, sizes = sys.argv[1], [int(s) for s in sys.argv[2:]]
rng = random.Random(7)
words = "harbour lantern meadow copper violet thunder garden silver ribbon falcon orchard marble".split()
line = lambda i: " ".join(rng.choice(words) for _ in range(8)) + " %d" % i
# The 5 lines take their words from the same few as the others: the word
# pass of the range finds matches all along it, its hardest case.
with open(folder + "/small.txt", "w") as f:
    f.write("\n".join(line(i) for i in range(5)) + "\n")
for n in sizes:
    lines = [line(i) for i in range(n)]
    with open("%s/huge%d.txt" % (folder, n), "w") as f:
        f.write("\n".join(lines) + "\n")
    # Drawn from a generator of its own, so that the long files stay as
    # they were.
    changed = random.Random(n)
    many = [line(i) if changed.random() < 0.01 else l for i, l in enumerate(lines)]
    with open("%s/many%d.txt" % (folder, n), "w") as f:
        f.write("\n".join(many) + "\n")
PY
# Both views' times of one pair: "all-in-one side-by-side".
times() {
  local out
  out=$("$window" "$1" "$2" "$runs" 2>/dev/null | grep '^engine')
  echo "$(echo "$out" | sed -n 's/.*all-in-one \([0-9.]*\) s.*/\1/p')" \
    "$(echo "$out" | sed -n 's/.*side-by-side \([0-9.]*\) s.*/\1/p')"
}
printf '%-8s %-14s %-14s %-16s %-18s %-18s\n' lines "All In One s" "Side By Side s" "ms / 1000 lines" \
  "many small AIO s" "many small SBS s"
for n in $sizes; do
  read -r aio sbs < <(times "$scratch/small.txt" "$scratch/huge$n.txt")
  read -r maio msbs < <(times "$scratch/huge$n.txt" "$scratch/many$n.txt")
  per=$(python3 -c "print('%.1f' % (max($aio, $sbs) * 1e6 / $n))")
  printf '%-8s %-14s %-14s %-16s %-18s %-18s\n' "$n" "$aio" "$sbs" "$per" "$maio" "$msbs"
done
