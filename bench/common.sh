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
