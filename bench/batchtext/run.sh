#!/usr/bin/env bash
# Times batch text comparisons (kestrane /M a /S b /X /G) against GNU diff:
#   - two unrelated texts of 0.25, 0.5 and 1 MB, against diff run on the
#     same words one per line (what the word pass compares);
#   - 100 MB with 10 rewritten blocks (clustered), with 1 % of its lines
#     rewritten (scattered), and against an identical copy, against diff
#     on the files, with the peak memory of both.
# Each run of ours is followed by one of diff on the same input, so both
# see the same machine; the medians of the runs are shown. The figures
# are printed only from a run at a load average of at most 2 (see
# bench/common.sh, which prints the load beside them).
#
#   bench/batchtext/run.sh [--build DIR] [--inputs DIR] [--runs N] [--only unrelated|big]
#                          [--cases "clustered scattered identical"]
#
# --cases names the 100 MB rows to run (all three by default); the goal
# rows are "clustered identical". Inputs are generated once (seeded) into
# the inputs folder (default <build>/bench-batchtext-inputs), never into
# the source tree.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
inputs=""
runs=3
only=""
cases="clustered scattered identical"
read_options build inputs runs only cases -- "$@"
[ -n "$inputs" ] || inputs="$build/bench-batchtext-inputs"

program="$build/bin/kestrane"
require_tools "build kestrane first; GNU diff and /usr/bin/time are needed" "$program" /usr/bin/diff /usr/bin/time
generate_once "$inputs" "generating inputs in $inputs (about 400 MB)" python3 "$here/gen_text.py" "$inputs"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Runs a command once in fresh private folders; prints "seconds
# cpu_seconds peak_kb". The processor time (user and system) tells more
# than the wall time on a machine that other work shares.
measure_once() { time_in_private_folders "$@"; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b <= 0) b = 0.01; printf "%.2f", a / b}'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-20s %7s %7s %6s %8s %8s %6s %8s %8s %6s\n' case ours_s diff_s ratio ours_cpu diff_cpu ratio \
  ours_MiB diff_MiB ratio
# A row: ours and diff in turn, $runs times each; the medians of the
# times and the highest peaks.
row() {
  local name=$1 i secs cpu kb
  local ours_s=() ours_c=() diff_s=() diff_c=() ours_p=0 diff_p=0
  for ((i = 0; i < runs; i++)); do
    read -r secs cpu kb < <(measure_once "$program" /M "$2" /S "$3" /X /G)
    [ -n "$kb" ] || exit 2 # the failure is told above
    ours_s+=("$secs") ours_c+=("$cpu")
    [ "$kb" -gt "$ours_p" ] && ours_p=$kb
    read -r secs cpu kb < <(measure_once /usr/bin/diff "$4" "$5")
    [ -n "$kb" ] || exit 2
    diff_s+=("$secs") diff_c+=("$cpu")
    [ "$kb" -gt "$diff_p" ] && diff_p=$kb
  done
  local to co td cd
  to=$(printf '%s\n' "${ours_s[@]}" | median) co=$(printf '%s\n' "${ours_c[@]}" | median)
  td=$(printf '%s\n' "${diff_s[@]}" | median) cd=$(printf '%s\n' "${diff_c[@]}" | median)
  printf '%-20s %7s %7s %6s %8s %8s %6s %8s %8s %6s\n' "$name" "$to" "$td" "$(ratio "$to" "$td")" "$co" "$cd" \
    "$(ratio "$co" "$cd")" $((ours_p / 1024)) $((diff_p / 1024)) "$(ratio "$ours_p" "$diff_p")"
}
if [ "$only" != big ]; then
  for size in 250000 500000 1000000; do
    m="$inputs/unrelated-$size.m"
    s="$inputs/unrelated-$size.s"
    row "unrelated $size" "$m.txt" "$s.txt" "$m.words" "$s.words"
  done
fi
if [ "$only" != unrelated ]; then
  for kind in $cases; do
    case "$kind" in clustered | scattered | identical) ;; *) echo "unknown case: $kind" >&2; exit 2 ;; esac
    row "100 MB $kind" "$inputs/big.m.txt" "$inputs/$kind.s.txt" "$inputs/big.m.txt" "$inputs/$kind.s.txt"
  done
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
