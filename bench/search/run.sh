#!/usr/bin/env bash
# Times the seekloom tool against `grep -rn` on a generated tree of text
# files, for a plain word with and without case, checks that both report
# the same lines, and prints the time ratio.
#
#   bench/search/run.sh [--build DIR] [--inputs DIR] [--seed N] [--megabytes N] [--frequent WORD] [--letters]
#
# --letters searches a tree of random letters and blanks instead of words,
# where no byte of the word is rare.
#
# The tree is generated once into the inputs folder (default
# <build>/bench-search-inputs), never into the source tree. grep runs with
# -F (fixed string), as seekloom's plain mode is; seekloom prints every
# match and grep every line, so lines are compared as (file, line) pairs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
inputs=""
seed=1
megabytes=1024
frequent=tempor
letters=""
read_options build inputs seed megabytes frequent letters! -- "$@"
[ -n "$inputs" ] || inputs="$build/bench-search-inputs"

tool="$build/bin/seekloom"
generator="$build/bin/bench_search_gen"
require_tools "build seekloom and bench_search_gen first" "$tool" "$generator" /usr/bin/grep /usr/bin/time

tree="$inputs/seed$seed-mb$megabytes${letters:+-letters}"
generate_once "$tree" "generating $megabytes MB of text files in $tree (seed $seed)" \
  "$generator" "$tree" "$seed" "$megabytes" ${letters:+letters}
rm -f "$tree/.generated.tmp"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export KESTRANE_SYSDIR="$scratch/sys" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$scratch/run" && chmod 700 "$scratch/run"

# Warm the page cache so both sides read from memory.
find "$tree" -type f -name '*.txt' -exec cat {} + > /dev/null

bytes=$(find "$tree" -type f -name '*.txt' -printf '%s\n' | awk '{ s += $1 } END { print s }')
files=$(find "$tree" -type f -name '*.txt' | wc -l)
run_case() {
  local name=$1 word=$2 ours_flags=$3 grep_flags=$4 ours_s grep_s
  rm -f "$scratch/o.times" "$scratch/g.times"
  # The two tools in turn, so that both see the same load; medians.
  for round in 1 2 3 4 5; do
    /usr/bin/time -f "%e" -o "$scratch/ot" "$tool" "$word" "$tree" --ext .txt --subfolders $ours_flags > "$scratch/ours.out" || true
    /usr/bin/time -f "%e" -o "$scratch/gt" grep -rn -F $grep_flags --include='*.txt' "$word" "$tree" > "$scratch/grep.out" || true
    tail -n 1 "$scratch/ot" >> "$scratch/o.times"
    tail -n 1 "$scratch/gt" >> "$scratch/g.times"
  done
  ours_s=$(median < "$scratch/o.times")
  grep_s=$(median < "$scratch/g.times")
  tail -n +2 "$scratch/ours.out" | awk -F'\t' '{ print $1 ":" $2 }' | sort -u > "$scratch/ours.lines"
  awk -F: '{ print $1 ":" $2 }' "$scratch/grep.out" | sort -u > "$scratch/grep.lines"
  local same=no
  cmp -s "$scratch/ours.lines" "$scratch/grep.lines" && same=yes
  printf "%-22s %8.2f %8.2f %7.2f %9d %9d %6s\n" "$name" "$ours_s" "$grep_s" \
    "$(awk -v o="$ours_s" -v g="$grep_s" 'BEGIN { print (g > 0 ? o / g : 0) }')" \
    "$(($(wc -l < "$scratch/ours.out") - 1))" "$(wc -l < "$scratch/grep.lines")" "$same"
  [ "$same" = yes ] || { diff "$scratch/ours.lines" "$scratch/grep.lines" | head -5; return 1; }
}
echo "tree: $files files, $bytes bytes${letters:+ of random letters}"
printf "%-22s %8s %8s %7s %9s %9s %6s\n" "case" "ours_s" "grep_s" "ratio" "ours_hits" "grep_lines" "same"
run_case "word, case-sensitive" quokka "--case" ""
run_case "word, any case" quokka "" "-i"
if [ -z "$letters" ]; then
  run_case "frequent, case-sensitive" "$frequent" "--case" ""
  run_case "frequent, any case" "$frequent" "" "-i"
fi
