#!/usr/bin/env bash
# Times batch text comparisons (kestrane /M a /S b /X /G) against GNU diff:
#   - two unrelated texts of 0.25, 0.5 and 1 MB, against diff run on the
#     same words one per line (what the word pass compares);
#   - 100 MB with 10 rewritten blocks, with 1 % of its lines rewritten, and
#     against an identical copy, against diff on the files, with the peak
#     memory of both.
# Prints the load average before and after: the ratios are only
# comparable in one sitting.
#
#   bench/batchtext/run.sh [--build DIR] [--inputs DIR] [--runs N] [--only unrelated|big]
#
# Inputs are generated once (seeded) into the inputs folder (default
# <build>/bench-batchtext-inputs), never into the source tree.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
inputs=""
runs=3
only=""
read_options build inputs runs only -- "$@"
[ -n "$inputs" ] || inputs="$build/bench-batchtext-inputs"

program="$build/bin/kestrane"
require_tools "build kestrane first; GNU diff and /usr/bin/time are needed" "$program" /usr/bin/diff /usr/bin/time
generate_once "$inputs" "generating inputs in $inputs (about 400 MB)" python3 "$here/gen_text.py" "$inputs"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Runs a command $runs times in fresh private folders; prints
# "median_seconds median_cpu_seconds peak_kb". The processor time (user and
# system) tells more than the wall time on a machine that other work shares.
measure() {
  local times=() cpus=() peak=0 i
  for ((i = 0; i < runs; i++)); do
    rm -rf "$scratch/home" && mkdir -p "$scratch/home/config" "$scratch/home/runtime"
    chmod 700 "$scratch/home/runtime"
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C KESTRANE_HOME="$scratch/home" \
      XDG_CONFIG_HOME="$scratch/home/config" XDG_RUNTIME_DIR="$scratch/home/runtime" \
      /usr/bin/time -f "%e %U %S %M" -o "$scratch/t" "$@" >/dev/null 2>"$scratch/err"
    local rc=$?
    set -e
    # The status is a difference count; a signal or a missing program is
    # a failure.
    if [ $rc -gt 255 ] || [ $rc -eq 127 ] || grep -q "Command terminated by signal" "$scratch/t"; then
      echo "failed ($rc): $*" >&2
      tail -n 5 "$scratch/err" >&2
      exit 2
    fi
    read -r secs user sys kb < <(tail -n 1 "$scratch/t")
    times+=("$secs")
    cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%.2f", u + s}')")
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$(printf '%s\n' "${times[@]}" | median) $(printf '%s\n' "${cpus[@]}" | median) $peak"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b <= 0) b = 0.01; printf "%.2f", a / b}'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-20s %7s %7s %6s %8s %8s %6s %8s %8s %6s\n' case ours_s diff_s ratio ours_cpu diff_cpu ratio \
  ours_MiB diff_MiB ratio
row() {
  local name=$1 to co po td cd pd
  read -r to co po < <(measure "$program" /M "$2" /S "$3" /X /G)
  read -r td cd pd < <(measure /usr/bin/diff "$4" "$5")
  printf '%-20s %7s %7s %6s %8s %8s %6s %8s %8s %6s\n' "$name" "$to" "$td" "$(ratio "$to" "$td")" "$co" "$cd" \
    "$(ratio "$co" "$cd")" $((po / 1024)) $((pd / 1024)) "$(ratio "$po" "$pd")"
}
if [ "$only" != big ]; then
  for size in 250000 500000 1000000; do
    m="$inputs/unrelated-$size.m"
    s="$inputs/unrelated-$size.s"
    row "unrelated $size" "$m.txt" "$s.txt" "$m.words" "$s.words"
  done
fi
if [ "$only" != unrelated ]; then
  for kind in clustered scattered identical; do
    row "100 MB $kind" "$inputs/big.m.txt" "$inputs/$kind.s.txt" "$inputs/big.m.txt" "$inputs/$kind.s.txt"
  done
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
