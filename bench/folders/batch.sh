#!/usr/bin/env bash
# A folder batch run as a user starts it (`kestrane /D /C /M a /S b /T
# report /X /G`) at the listing pace of a priority (default: the engine's
# default, 0), on two generated trees of --files files a side, beside
# `diff -rq`. Prints the run's time, its exit status and report, the
# progress lines it wrote to stderr, the time per listed entry, and what
# that pace makes of a run of --target files a side (default 50,000: at the
# default priority more than an hour, which a run must finish).
#
#   bench/folders/batch.sh [--build DIR] [--inputs DIR] [--seed N] [--files N] [--target N] [--priority P]
#
# Trees are generated once into the inputs folder (default
# <build>/bench-folders-inputs), never into the source tree.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
inputs=""
seed=1
files=1000
target=50000
priority=""
read_options build inputs seed files target priority -- "$@"
[ -n "$inputs" ] || inputs="$build/bench-folders-inputs"

program="$build/bin/kestrane"
generator="$build/bin/bench_folders_gen"
require_tools "build kestrane and bench_folders_gen first" "$program" "$generator" /usr/bin/diff /usr/bin/time

trees="$inputs/seed$seed-files$files"
generate_once "$trees" "generating two trees of $files files in $trees (seed $seed)" \
  "$generator" "$trees" "$seed" "$files"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home/config/kestrane/system" "$scratch/runtime"
chmod 700 "$scratch/runtime"
if [ -n "$priority" ]; then
  printf '[General]\r\nl_thread_priority=%s\r\n' "$priority" \
    > "$scratch/home/config/kestrane/system/MVO_COMPARE_DIR_MLQ1.INI"
fi

entries=$(( $(find "$trees/master" -mindepth 1 | wc -l) + $(find "$trees/source" -mindepth 1 | wc -l) ))
echo "trees: $files files a side, $entries entries listed in all (both sides, folders included)"

find "$trees" -type f -exec cat {} + > /dev/null
/usr/bin/time -f "%e" -o "$scratch/dt" diff -rq "$trees/master" "$trees/source" > /dev/null || true

set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C KESTRANE_HOME="$scratch/home" \
  XDG_CONFIG_HOME="$scratch/home/config" XDG_RUNTIME_DIR="$scratch/runtime" \
  /usr/bin/time -f "%e" -o "$scratch/t" "$program" /D /C /M "$trees/master" /S "$trees/source" \
  /T "$scratch/report.tab" /X /G > /dev/null 2> "$scratch/err"
status=$?
set -e
secs=$(tail -n 1 "$scratch/t")
records=$(( $(grep -c . "$scratch/report.tab" 2>/dev/null || echo 1) - 1 ))
progress=$(grep -c "^Comparing folders:" "$scratch/err" || true)
echo "diff -rq: $(tail -n 1 "$scratch/dt") s"
echo "kestrane /D: $secs s, exit status $status, $records records in the report, $progress progress lines"
grep "^Comparing folders:" "$scratch/err" | tail -n 2 | sed 's/^/  last progress: /'
awk -v s="$secs" -v e="$entries" -v f="$files" -v t="$target" 'BEGIN {
  per = s / e
  printf "per listed entry: %.1f ms\n", per * 1000
  printf "extrapolated to %d files a side (%d entries): %.0f s (%.1f min)\n", t, e * t / f, per * e * t / f, per * e * t / f / 60
}'
