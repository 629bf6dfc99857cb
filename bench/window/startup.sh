#!/usr/bin/env bash
# Start to the main window, offscreen: the program started without
# arguments and closed on the first turn of its event loop (the tests'
# KESTRANE_TEST_QUIT_AFTER_MS=1), against a minimal Qt program showing an
# empty main window the same way (bench_minimal_window). Both run --runs
# times in turn; medians of the whole process. "first start" is a fresh
# profile every run, "returning" the profile the first run left.
#
#   bench/window/startup.sh [--build DIR] [--runs N] [--program PATH]
#
# --program times another build's kestrane against this build's floor.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
runs=11
program=""
read_options build runs program -- "$@"
[ -n "$program" ] || program="$build/bin/kestrane"
floor="$build/bin/bench_minimal_window"
require_tools "build kestrane and bench_minimal_window first" "$program" "$floor"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/runtime" && chmod 700 "$scratch/runtime"

# Runs the rest of the line and appends its wall time in seconds to $1.
timed() {
  local out=$1 start end; shift
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 ))" | awk '{ printf "%.4f\n", $1 / 1e6 }' >> "$out"
}

run_program() { # $1: home folder, $2: times file
  timed "$2" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen LC_ALL=C KESTRANE_HOME="$1" \
    XDG_CONFIG_HOME="$1/config" XDG_RUNTIME_DIR="$scratch/runtime" KESTRANE_TEST_QUIT_AFTER_MS=1 "$program"
}

mkdir -p "$scratch/kept/config"
run_program "$scratch/kept" /dev/null # the returning user's profile
for ((i = 0; i < runs; i++)); do
  rm -rf "$scratch/fresh" && mkdir -p "$scratch/fresh/config"
  run_program "$scratch/fresh" "$scratch/first.times"
  run_program "$scratch/kept" "$scratch/returning.times"
  timed "$scratch/floor.times" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$floor"
done
first=$(median < "$scratch/first.times")
returning=$(median < "$scratch/returning.times")
minimal=$(median < "$scratch/floor.times")
printf "%-28s %7s %7s\n" "start" "median" "ratio"
printf "%-28s %7.3f %7.2f\n" "minimal Qt window" "$minimal" 1
printf "%-28s %7.3f %7.2f\n" "kestrane, first start" "$first" "$(awk -v a="$first" -v b="$minimal" 'BEGIN { print a / b }')"
printf "%-28s %7.3f %7.2f\n" "kestrane, returning" "$returning" \
  "$(awk -v a="$returning" -v b="$minimal" 'BEGIN { print a / b }')"
