#!/usr/bin/env bash
# Times MVO's two folder windows (offscreen, shown) from the start of a run
# to the last row in their grids, at several sizes, beside a reference tool
# on the same input: the compare-directories window against `diff -rq` on
# two trees of bench_folders_gen, the find-text window against
# `grep -rn -F` on a tree of bench_search_gen. Prints each size's median
# times, the ratio to the reference and the window's time per 1,000 rows
# (flat when the window's cost grows linearly with its rows).
#
#   bench/mvofoldertools/run.sh [--build DIR] [--inputs DIR] [--runs N] [--stream 0|1]
#                               [--files "5000 20000 40000"] [--megabytes "2 8 16"] [--word WORD]
#
# Inputs are generated once into the inputs folder (default <build>/bench-
# mvo-foldertools-inputs), never into the source tree.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
inputs=""
runs=3
stream=1
sizes_files="5000 20000 40000"
sizes_mb="2 8 16"
word=tempor
read_options build inputs runs stream files=sizes_files megabytes=sizes_mb word -- "$@"
[ -n "$inputs" ] || inputs="$build/bench-mvo-foldertools-inputs"

window="$build/bin/bench_mvo_foldertools"
trees_gen="$build/bin/bench_folders_gen"
text_gen="$build/bin/bench_search_gen"
require_tools "build bench_mvo_foldertools, bench_folders_gen and bench_search_gen" \
  "$window" "$trees_gen" "$text_gen" /usr/bin/diff /usr/bin/grep

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export KESTRANE_SYSDIR="$scratch/sys" XDG_RUNTIME_DIR="$scratch/run"
export QT_QPA_PLATFORM=offscreen LC_ALL=C TZ=UTC
mkdir -p "$scratch/run" && chmod 700 "$scratch/run"

# Wall seconds of one run of a command, appended to the list $1; the rest
# of the line is the command. The window's own time (from the start of its
# run to its last row) goes to $1.own and its rows to $1.rows.
timed() {
  local list=$1; shift
  local start end
  start=$(date +%s%N)
  "$@" > "$scratch/out" 2> /dev/null || true
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }' >> "$scratch/$list"
  awk '$1 == "rows" { print $4 / 1000 }' "$scratch/out" >> "$scratch/$list.own"
  awk '$1 == "rows" { print $2 }' "$scratch/out" > "$scratch/$list.rows"
}
median_of() { median < "$scratch/$1"; }
row() {
  awk -v n="$1" -v r="$2" -v ref="$3" -v o="$4" -v p="$5" 'BEGIN {
    printf "%-10s %8d %9.3f %9.2f %9.2f %8.1fx %12.4f\n", n, r, ref, p, o, (ref > 0 ? o / ref : 0), (r > 0 ? o * 1000 / r : 0) }'
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); stream $stream; median of $runs runs"
echo "compare-directories window against diff -rq"
printf "%-10s %8s %9s %9s %9s %9s %12s\n" "files" "rows" "diff_s" "process_s" "window_s" "vs_diff" "s_per_1000"
for files in $sizes_files; do
  trees="$inputs/trees-files$files"
  generate_once "$trees" "generating two trees of $files files in $trees" "$trees_gen" "$trees" 1 "$files"
  find "$trees/master" "$trees/source" -type f -exec cat {} + > /dev/null
  rm -f "$scratch"/dir* "$scratch"/diff*
  for _ in $(seq "$runs"); do
    timed diff /usr/bin/diff -rq "$trees/master" "$trees/source"
    timed dir "$window" dir "$trees/master" "$trees/source" "$stream"
  done
  row "$files" "$(cat "$scratch/dir.rows")" "$(median_of diff)" "$(median_of dir.own)" "$(median_of dir)"
done

echo "find-text window against grep -rn -F (word \"$word\", case-sensitive)"
printf "%-10s %8s %9s %9s %9s %9s %12s\n" "MB" "rows" "grep_s" "process_s" "window_s" "vs_grep" "s_per_1000"
for mb in $sizes_mb; do
  tree="$inputs/text-mb$mb"
  generate_once "$tree" "generating $mb MB of text files in $tree" "$text_gen" "$tree" 1 "$mb"
  find "$tree" -type f -name '*.txt' -exec cat {} + > /dev/null
  rm -f "$scratch"/find* "$scratch"/grep*
  for _ in $(seq "$runs"); do
    timed grep /usr/bin/grep -rn -F --include='*.txt' "$word" "$tree"
    timed find "$window" find "$tree" "$word" "$stream"
  done
  row "$mb" "$(cat "$scratch/find.rows")" "$(median_of grep)" "$(median_of find.own)" "$(median_of find)"
done
