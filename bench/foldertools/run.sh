#!/usr/bin/env bash
# Times the compare-folders window (offscreen, from Refresh to the last row
# in its grid) against the engine alone and `diff -rq` on the same two
# generated trees, and prints each time with its ratio to diff, all from
# one run. The engine's listing pace is set aside by its benchmark-only
# switch in the timed runs (so the walk and the window are measured, not
# the pause); --paced adds one window run as users get it.
#
#   bench/foldertools/run.sh [--build DIR] [--inputs DIR] [--seed N] [--files N] [--priority P] [--runs N] [--paced]
#
# Trees come from bench_folders_gen, made once into the inputs folder
# (default <build>/bench-folders-inputs), never into the source tree.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
inputs=""
seed=1
files=20000
priority=4
runs=3
paced=0
read_options build inputs seed files priority runs paced! -- "$@"
[ -n "$inputs" ] || inputs="$build/bench-folders-inputs"

window="$build/bin/bench_comparedir"
engine="$build/bin/bench_folders"
generator="$build/bin/bench_folders_gen"
require_tools "build bench_comparedir, bench_folders and bench_folders_gen" \
  "$window" "$engine" "$generator" /usr/bin/diff /usr/bin/time

trees="$inputs/seed$seed-files$files"
generate_once "$trees" "generating two trees of $files files in $trees (seed $seed)" \
  "$generator" "$trees" "$seed" "$files"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export KESTRANE_SYSDIR="$scratch/sys"
export QT_QPA_PLATFORM=offscreen LC_ALL=C TZ=UTC

find "$trees/master" "$trees/source" -type f -exec cat {} + > /dev/null

# One run of a command: its wall seconds appended to the list $1, its CPU
# seconds (user and system) to $1.cpu, and the seconds it reports itself
# (the value after the word $2 in its output, in ms) to the list $1.own; an
# empty $2 takes the wall time for both.
timed() {
  local list=$1 word=$2; shift 2
  /usr/bin/time -f "%e %U %S" -o "$scratch/t" "$@" > "$scratch/out" 2> /dev/null || [ "$1" = /usr/bin/diff ]
  local wall user sys
  read -r wall user sys < <(tail -n 1 "$scratch/t")
  echo "$wall" >> "$scratch/$list"
  awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }' >> "$scratch/$list.cpu"
  if [ -n "$word" ]; then
    awk -v w="$word" '{ for (i = 1; i < NF; ++i) if ($i == w) print $(i + 1) / 1000 }' "$scratch/out" >> "$scratch/$list.own"
  else
    echo "$wall" >> "$scratch/$list.own"
  fi
}
median_of() { median < "$scratch/$1"; }

m="$trees/master"
s="$trees/source"
for _ in $(seq "$runs"); do
  timed diff "" /usr/bin/diff -rq "$m" "$s"
  timed engine elapsed_ms "$engine" "$m" "$s" "$priority" 0
  timed stream window_ms "$window" "$m" "$s" "$priority" 1 0
  rows=$(awk '{ print $2 }' "$scratch/out")
  timed atend window_ms "$window" "$m" "$s" "$priority" 0 0
done
if [ "$paced" = 1 ]; then
  timed paced window_ms "$window" "$m" "$s" "$priority" 1 1
fi

# "own" is the engine's DirCompareTime for the engine, and the time from
# Refresh to the last row in the grid for the window (no process start, no
# window set-up or close); for diff it is its whole run.
d=$(median_of diff)
echo "trees: $files files per side, $rows rows; priority $priority; median of $runs runs"
printf "%-44s %9s %8s %9s %8s %7s\n" "run" "process_s" "vs_diff" "own_s" "vs_diff" "cpu_s"
for row in "diff:diff -rq" "engine:engine alone (bench_folders)" "stream:window, rows streamed while it works" \
           "atend:window, all rows at the end"; do
  key=${row%%:*}
  awk -v n="${row#*:}" -v t="$(median_of "$key")" -v o="$(median_of "$key.own")" -v d="$d" \
    -v c="$(median_of "$key.cpu")" \
    'BEGIN { printf "%-44s %9.2f %7.2fx %9.2f %7.2fx %7.2f\n", n, t, t / d, o, o / d, c }'
done
if [ "$paced" = 1 ]; then
  awk -v t="$(cat "$scratch/paced")" -v o="$(cat "$scratch/paced.own")" -v d="$d" \
    'BEGIN { printf "%-44s %9.2f %7.2fx %9.2f %7.2fx\n", "window, streamed, paced as users get it", t, t / d, o, o / d }'
fi
