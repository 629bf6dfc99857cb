#!/usr/bin/env bash
# Times the engine control's folder comparison (subfolders and content
# comparison on) against `diff -rq` on the same two generated trees, and
# prints the ratio. The engine paces its listings by design (41 - 10 x
# priority ms per directory entry, each folder listed twice per side), so
# the floor of its time is printed too.
#
#   bench/folders/run.sh [--build DIR] [--inputs DIR] [--seed N] [--files N] [--priority P]
#
# Trees are generated once into the inputs folder (default
# <build>/bench-folders-inputs), never into the source tree.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build"
inputs=""
seed=1
files=50000
priority=4
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --inputs) inputs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --priority) priority=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ -n "$inputs" ] || inputs="$build/bench-folders-inputs"

driver="$build/bin/bench_folders"
generator="$build/bin/bench_folders_gen"
reference=/usr/bin/diff
for tool in "$driver" "$generator" "$reference" /usr/bin/time; do
  [ -x "$tool" ] || { echo "missing $tool (build bench_folders and bench_folders_gen first)" >&2; exit 2; }
done

trees="$inputs/seed$seed-files$files"
if [ ! -f "$trees/.generated" ]; then
  echo "generating two trees of $files files in $trees (seed $seed)"
  rm -rf "$trees"
  mkdir -p "$inputs"
  "$generator" "$trees" "$seed" "$files"
  touch "$trees/.generated"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export KESTRANE_SYSDIR="$scratch/sys"

# Warm the page cache so both sides read from memory.
find "$trees/master" "$trees/source" -type f -exec cat {} + > /dev/null

/usr/bin/time -f "%e %M" -o "$scratch/ours" "$driver" "$trees/master" "$trees/source" "$priority" > "$scratch/ours.out"
set +e
/usr/bin/time -f "%e %M" -o "$scratch/diff" "$reference" -rq "$trees/master" "$trees/source" > "$scratch/diff.out"
rc=$?
set -e
[ $rc -le 1 ] || { echo "diff -rq failed ($rc)" >&2; exit 2; }

entries=$(find "$trees/master" "$trees/source" -mindepth 1 | wc -l)
folders=$(find "$trees/master" "$trees/source" -type d | wc -l)
read -r ot om < <(tail -n 1 "$scratch/ours")
read -r dt dm < <(tail -n 1 "$scratch/diff")
echo "ours:    $(cat "$scratch/ours.out")"
echo "diff -rq: $(wc -l < "$scratch/diff.out") lines of differences"
# Every folder is listed twice per side; "." and ".." count as entries.
awk -v e="$entries" -v f="$folders" -v p="$priority" -v ot="$ot" -v dt="$dt" -v om="$om" -v dm="$dm" 'BEGIN {
  pace = 41 - 10 * p
  floor = 2 * (e + 2 * f) * pace / 1000
  printf "%-10s %9s %9s %7s %10s %10s %12s\n", "entries", "ours_s", "diff_s", "ratio", "ours_MB", "diff_MB", "pace_floor_s"
  printf "%-10d %9.2f %9.2f %7.1f %10.1f %10.1f %12.1f\n", e, ot, dt, (dt > 0 ? ot / dt : 0), om / 1024, dm / 1024, floor }'
