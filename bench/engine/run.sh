#!/usr/bin/env bash
# Times the line comparison (bench_engine) against the system's diff on
# generated input pairs: median of 3 runs each, and peak memory.
#
#   bench/engine/run.sh [--build DIR] [--inputs DIR] [--seed N] [--mb N] [--runs N]
#
# Inputs are generated once into the inputs folder (default
# <build>/bench-engine-inputs), never into the source tree.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
inputs=""
seed=1
mb=100
runs=3
read_options build inputs seed mb runs -- "$@"
[ -n "$inputs" ] || inputs="$build/bench-engine-inputs"

engine="$build/bin/bench_engine"
generator="$build/bin/bench_engine_gen"
reference=/usr/bin/diff
require_tools "build the bench_engine targets first" "$engine" "$generator" "$reference" /usr/bin/time

mkdir -p "$inputs"
stamp="$inputs/.generated-seed$seed-mb$mb"
if [ ! -f "$stamp" ]; then
  echo "generating inputs in $inputs (seed $seed, $mb MB)"
  "$generator" "$inputs" "$seed" "$mb"
  touch "$stamp"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Runs a command $runs times; prints "median_seconds peak_kb".
measure() {
  local times=() peak=0 i
  for ((i = 0; i < runs; i++)); do
    set +e
    /usr/bin/time -f "%e %M" -o "$scratch/t" "$@" >/dev/null 2>"$scratch/err"
    local rc=$?
    set -e
    if [ $rc -gt 1 ]; then
      echo "failed ($rc): $*" >&2
      cat "$scratch/err" >&2
      exit 2
    fi
    read -r secs kb < <(tail -n 1 "$scratch/t")
    times+=("$secs")
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | median)
  echo "$median $peak"
}

printf '%-10s %9s %9s %7s %10s %10s\n' case ours_s diff_s ratio ours_MB diff_MB
for name in scattered clustered repeats identical different; do
  m="$inputs/$name.m"
  s="$inputs/$name.s"
  read -r ot om < <(measure "$engine" "$m" "$s")
  read -r dt dm < <(measure "$reference" "$m" "$s")
  awk -v n="$name" -v ot="$ot" -v dt="$dt" -v om="$om" -v dm="$dm" 'BEGIN {
    r = (dt > 0) ? ot / dt : 0
    printf "%-10s %9.2f %9.2f %7.2f %10.1f %10.1f\n", n, ot, dt, r, om / 1024, dm / 1024 }'
done
