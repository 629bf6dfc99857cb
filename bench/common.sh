# Steps the benchmark scripts share; sourced by bench/*/run.sh (bash).

# Ends the script unless every tool is an executable file; the hint says
# what to build.
require_tools() {
  local hint=$1 tool; shift
  for tool in "$@"; do
    [ -x "$tool" ] || { echo "missing $tool ($hint)" >&2; exit 2; }
  done
}

# Makes the input folder $1 once: when it holds no .generated mark, prints
# $2, empties it and runs the rest of the line (the generator, which writes
# into $1), then marks it done. An interrupted run leaves no mark behind.
generate_once() {
  local dir=$1 message=$2; shift 2
  [ -f "$dir/.generated" ] && return 0
  echo "$message"
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  "$@"
  touch "$dir/.generated"
}

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs a command once in fresh private folders under $scratch (which the
# script made); prints "wall_seconds cpu_seconds peak_kb", the processor
# time being user and system together. The command's status is a
# difference count; a signal or a program that could not be run ends the
# script with status 2.
time_in_private_folders() {
  rm -rf "$scratch/home" && mkdir -p "$scratch/home/config" "$scratch/home/runtime"
  chmod 700 "$scratch/home/runtime"
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C KESTRANE_HOME="$scratch/home" \
    XDG_CONFIG_HOME="$scratch/home/config" XDG_RUNTIME_DIR="$scratch/home/runtime" \
    /usr/bin/time -f "%e %U %S %M" -o "$scratch/t" "$@" >/dev/null 2>"$scratch/err"
  local rc=$?
  set -e
  if [ $rc -gt 255 ] || [ $rc -eq 127 ] || grep -q "Command terminated by signal" "$scratch/t"; then
    echo "failed ($rc): $*" >&2
    tail -n 5 "$scratch/err" >&2
    exit 2
  fi
  local secs user sys kb
  read -r secs user sys kb < <(tail -n 1 "$scratch/t")
  echo "$secs $(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%.2f", u + s}') $kb"
}

# Runs a benchmark driver offscreen with private settings, runtime and
# temporary folders in a scratch folder of its own, removed when the
# script ends.
run_driver_offscreen() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/home/config" "$scratch/runtime" "$scratch/tmp"
  chmod 700 "$scratch/runtime"
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen LC_ALL=C KESTRANE_HOME="$scratch/home" \
    XDG_CONFIG_HOME="$scratch/home/config" XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp" "$@"
}

# The project's folder, and the build the benchmarks use unless --build
# names another.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

# Reads a script's options: the words before "--" say which it takes, the
# arguments after it are the script's own. A word "name" takes
# "--name VALUE" into the variable name, "name=var" into the variable var,
# and "name!" makes "--name" alone set the variable name to 1. Anything
# else ends the script with status 2.
read_options() {
  local specs=() spec name
  while [ "$1" != "--" ]; do specs+=("$1"); shift; done
  shift
  while [ $# -gt 0 ]; do
    case "$1" in --?*) name=${1#--} ;; *) echo "unknown argument: $1" >&2; exit 2 ;; esac
    for spec in "${specs[@]}" ""; do
      case "$spec" in
        "$name!") printf -v "$name" 1; shift; continue 2 ;;
        "$name" | "$name="*)
          [ $# -ge 2 ] || { echo "$1 needs a value" >&2; exit 2; }
          printf -v "${spec#*=}" '%s' "$2"; shift 2; continue 2 ;;
      esac
    done
    echo "unknown argument: $1" >&2
    exit 2
  done
}

# --- A quiet machine ----------------------------------------------------------
# A ratio taken while other work loads the machine does not hold, so no
# script that sources this file prints its figures from such a run. The
# script runs again as a child whose standard output is held back (its
# messages on standard error pass): the child starts once the one-minute
# load average is at most 2, the load is read every 2 seconds while it
# runs, and its output is printed below the load before, at its highest
# and after only when the load stayed at most 2 all the time. Otherwise
# the run is repeated, up to KESTRANE_BENCH_TRIES times (3), and the script
# ends with status 3 saying why, without figures. KESTRANE_BENCH_WAIT
# (1800) is how many seconds each wait for a quiet machine may last.
# The limit counts the benchmark's own load: a benchmark keeps to one
# busy process at a time.
bench_max_load=2

bench_load() { cut -d' ' -f1 /proc/loadavg; }
bench_above() { awk -v l="$1" -v m="$bench_max_load" 'BEGIN { exit !(l > m) }'; }

# Returns once the load is at most the limit; ends the script with status
# 3 when it stayed above it for KESTRANE_BENCH_WAIT seconds.
bench_wait_for_quiet() {
  local waited=0 limit=${KESTRANE_BENCH_WAIT:-1800} load
  while load=$(bench_load) && bench_above "$load"; do
    if [ "$waited" -ge "$limit" ]; then
      echo "load average $load stayed above $bench_max_load for $waited s: no figures taken" >&2
      exit 3
    fi
    [ $((waited % 60)) -eq 0 ] && echo "waiting for a load average of at most $bench_max_load (now $load)" >&2
    sleep 15
    waited=$((waited + 15))
  done
}

if [ -z "${KESTRANE_BENCH_GATED:-}" ]; then
  export KESTRANE_BENCH_GATED=1
  bench_gate_dir=$(mktemp -d)
  trap 'rm -rf "$bench_gate_dir"' EXIT
  for bench_try in $(seq 1 "${KESTRANE_BENCH_TRIES:-3}"); do
    bench_wait_for_quiet
    bench_before=$(bench_load)
    echo "$bench_before" > "$bench_gate_dir/loads"
    (while sleep 2; do bench_load >> "$bench_gate_dir/loads"; done) &
    bench_sampler=$!
    bench_status=0
    "${BASH:-bash}" "$0" "$@" > "$bench_gate_dir/out" || bench_status=$?
    kill "$bench_sampler" 2>/dev/null || true
    wait "$bench_sampler" 2>/dev/null || true
    bench_after=$(bench_load)
    echo "$bench_after" >> "$bench_gate_dir/loads"
    bench_highest=$(sort -g "$bench_gate_dir/loads" | tail -n 1)
    if ! bench_above "$bench_highest"; then
      echo "load average: before $bench_before, highest $bench_highest, after $bench_after (limit $bench_max_load)"
      cat "$bench_gate_dir/out"
      exit "$bench_status"
    fi
    echo "run $bench_try: the load average reached $bench_highest (limit $bench_max_load); its figures are dropped" >&2
  done
  echo "no run stayed at a load average of at most $bench_max_load: no figures" >&2
  exit 3
fi
