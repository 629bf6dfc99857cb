#!/bin/sh
# Throughput of the main Fieldsmith transforms on a generated 200 MB CSV,
# beside sed/awk doing the closest plain-text equivalent in the same run.
#
# Usage: bench/fieldsmith/run.sh [build folder] [megabytes]
# The build folder must hold bin/fieldsmith_gencsv and bin/fieldsmith_bench
# (cmake --build <dir> --target fieldsmith_gencsv fieldsmith_bench).
set -eu
# The shared steps (and the wait for a quiet machine) are bash.
[ -n "${BASH_VERSION:-}" ] || exec bash "$0" "$@"
. "$(dirname "$0")/../common.sh"
BUILD="${1:-build}"
MB="${2:-200}"
GEN="$BUILD/bin/fieldsmith_gencsv"
RUN="$BUILD/bin/fieldsmith_bench"
for tool in "$GEN" "$RUN"; do
  [ -x "$tool" ] || { echo "missing $tool; build the benchmark targets first" >&2; exit 2; }
done
WORK="$(mktemp -d "${TMPDIR:-/tmp}/fieldsmith-bench.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT INT TERM
export LC_ALL=C

"$GEN" "$WORK/in.csv" "$MB" 20261216
SIZE=$(stat -c %s "$WORK/in.csv")

now() { date +%s.%N; }

# seconds <command...>: runs the command, prints the elapsed seconds.
seconds() {
  start=$(now)
  "$@"
  end=$(now)
  awk -v a="$end" -v b="$start" 'BEGIN { print a - b }' 
}

library() { "$RUN" "$1" "$WORK/in.csv" "$WORK/lib.out"; }
tool() { "$@" < "$WORK/in.csv" > "$WORK/tool.out"; }

printf '%-12s %12s %12s %8s   %s\n' transform "library MB/s" "tool MB/s" ratio "tool"
compare() {
  name="$1"; shift
  description="$1"; shift
  lib=$(seconds library "$name")
  other=$(seconds tool "$@")
  awk -v size="$SIZE" -v lib="$lib" -v other="$other" -v name="$name" -v what="$description" \
    'BEGIN { l = size / 1e6 / lib; t = size / 1e6 / other;
             printf "%-12s %12.1f %12.1f %8.2f   %s\n", name, l, t, l / t, what }' 
}

compare delimiter "sed s/,/;/g (not quote-aware)" sed 's/,/;/g'
compare quote     "sed quote every field" sed 's/,/","/g; s/^/"/; s/$/"/'
compare spaces    "sed s/,/ , /g (not quote-aware)" sed 's/,/ , /g'
compare trim      "sed strip trailing commas" sed 's/\(.\),*$/\1/'
compare fixed     "awk right-align fields to 8" awk -F, -v OFS=, '{for(i=1;i<=NF;i++){gsub(/^[ \t]+|[ \t]+$/,"",$i);$i=sprintf("%8s",$i)}print}'
compare columns   "awk print \$3,\$1" awk -F, -v OFS=, '{print $3,$1}'
compare empty     "sed delete blank/comma-only lines" sed '/^[ ,]*$/d'
echo "input: $SIZE bytes, seed 20261216; library output has CR LF line ends, tools keep LF"
