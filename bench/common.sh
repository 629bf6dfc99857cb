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
