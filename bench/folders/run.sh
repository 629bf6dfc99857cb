#!/usr/bin/env bash
# Times the engine control's folder comparison (subfolders and content
# comparison on) against `diff -rq` on the same two generated trees, and
# prints the ratio. The engine paces its listings by design (41 - 10 x
# priority ms per directory entry, each folder listed once per side); the
# walk itself is timed with the pace set aside by the engine's
# benchmark-only switch, and with --paced also as hosts get it (its floor,
# the pace alone, is printed then). Each tool runs --runs times, taking
# turns, and the median of each is shown.
#
#   bench/folders/run.sh [--build DIR] [--inputs DIR] [--seed N] [--files N] [--priority P] [--runs N] [--paced]
#
# Trees are generated once into the inputs folder (default
# <build>/bench-folders-inputs), never into the source tree.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
inputs=""
seed=1
files=50000
priority=4
runs=3
paced=0
read_options build inputs seed files priority runs paced! -- "$@"
[ -n "$inputs" ] || inputs="$build/bench-folders-inputs"

driver="$build/bin/bench_folders"
generator="$build/bin/bench_folders_gen"
reference=/usr/bin/diff
require_tools "build bench_folders and bench_folders_gen first" "$driver" "$generator" "$reference" /usr/bin/time

trees="$inputs/seed$seed-files$files"
generate_once "$trees" "generating two trees of $files files in $trees (seed $seed)" \
  "$generator" "$trees" "$seed" "$files"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export KESTRANE_SYSDIR="$scratch/sys"

# Warm the page cache so both sides read from memory.
find "$trees/master" "$trees/source" -type f -exec cat {} + > /dev/null

# One timed run: wall seconds and peak memory (KB) appended to $1.
timed() {
  local out=$1; shift
  /usr/bin/time -f "%e %M" -o "$scratch/t" "$@" > "$scratch/run.out" || [ "$1" = "$reference" ]
  tail -n 1 "$scratch/t" >> "$out"
}

for _ in $(seq "$runs"); do
  timed "$scratch/ours" "$driver" "$trees/master" "$trees/source" "$priority" 0
  # The engine's own time of the walk (DirCompareTime), without the start
  # and end of the process.
  awk '{ print $6 / 1000 }' "$scratch/run.out" >> "$scratch/engine"
  cp "$scratch/run.out" "$scratch/ours.out"
  timed "$scratch/diff" "$reference" -rq "$trees/master" "$trees/source"
  cp "$scratch/run.out" "$scratch/diff.out"
done
if [ "$paced" = 1 ]; then
  timed "$scratch/paced" "$driver" "$trees/master" "$trees/source" "$priority" 1
fi

entries=$(find "$trees/master" "$trees/source" -mindepth 1 | wc -l)
folders=$(find "$trees/master" "$trees/source" -type d | wc -l)
ot=$(cut -d' ' -f1 "$scratch/ours" | median)
om=$(cut -d' ' -f2 "$scratch/ours" | median)
et=$(median < "$scratch/engine")
dt=$(cut -d' ' -f1 "$scratch/diff" | median)
dm=$(cut -d' ' -f2 "$scratch/diff" | median)
echo "ours:     $(cat "$scratch/ours.out")"
echo "diff -rq: $(wc -l < "$scratch/diff.out") lines of differences"
awk -v e="$entries" -v ot="$ot" -v et="$et" -v dt="$dt" -v om="$om" -v dm="$dm" -v r="$runs" 'BEGIN {
  printf "%-10s %5s %9s %11s %9s %7s %13s %10s %10s\n", "entries", "runs", "ours_s", "ours_walk_s", "diff_s", "ratio", "walk_ratio", "ours_MB", "diff_MB"
  printf "%-10d %5d %9.2f %11.2f %9.2f %7.2f %13.2f %10.1f %10.1f\n", e, r, ot, et, dt, (dt > 0 ? ot / dt : 0), (dt > 0 ? et / dt : 0), om / 1024, dm / 1024 }'
if [ "$paced" = 1 ]; then
  # Every entry is followed by the pace once per side; "." and ".." count.
  awk -v e="$entries" -v f="$folders" -v p="$priority" -v t="$(cut -d' ' -f1 "$scratch/paced")" 'BEGIN {
    printf "paced as hosts get it: %.1f s (pace alone: %.1f s)\n", t, (e + 2 * f) * (41 - 10 * p) / 1000 }'
fi
