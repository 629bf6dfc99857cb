#!/usr/bin/env bash
# Runs the benchmark of every row of docs/performance.md, one after the
# other, each through the wait for a quiet machine of bench/common.sh (so
# each prints its load line above its figures), and says of each row at the
# end whether it was measured, not measured because the load stayed above
# the limit (status 3), or failed. Nothing stops the run: a row that fails
# is reported and the next one starts. On a quiet 8-core machine the whole
# run takes about 12 minutes; --long adds the rows whose sizes take much
# longer (their smaller sizes run in any case, and the docs say how the
# cost grows).
#
#   bench/all.sh [--build DIR] [--inputs DIR] [--log FILE] [--long] [--only "WORD ..."] [--smoke]
#
# --build is passed to every script. Generated inputs go under --inputs
# (default /tmp/kestrane-bench-inputs), never into the source tree or the
# build. --log writes everything to FILE as well. --only runs the rows
# whose name holds one of the words. --smoke runs every row at its
# smallest size to see that it works (with KESTRANE_BENCH_GATED=1 in the
# environment the gate is off: such figures are for trying only).
#
# Ends with status 0 when every row was measured, 3 when the only rows
# left out were left out for the load, 1 when a row failed.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build="$root/build"
inputs=/tmp/kestrane-bench-inputs
log=""
long=0
smoke=0
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build | --inputs | --log | --only)
      [ $# -ge 2 ] || { echo "$1 needs a value" >&2; exit 2; }
      printf -v "${1#--}" '%s' "$2"
      shift 2 ;;
    --long) long=1; shift ;;
    --smoke) smoke=1; shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd) || exit 2
mkdir -p "$inputs" || exit 2
if [ -n "$log" ]; then
  : > "$log" || exit 2
  exec > >(tee -a "$log") 2>&1
fi

# The rows: "name|command". A size in braces, {big:small}, takes the first
# value in a measuring run and the second with --smoke. Rows marked "long:"
# run only with --long (and at the small size with --smoke).
B="--build $build"
rows=(
  "startup|bench/window/startup.sh $B --runs {11:3}"
  "engine|bench/engine/run.sh $B --inputs $inputs/engine-{100:2} --mb {100:2}"
  "folders|bench/folders/run.sh $B --inputs $inputs/folders --files {20000:500} --runs {5:1}"
  "folders-paced|bench/folders/run.sh $B --inputs $inputs/folders --files {5000:500} --runs 1 --paced"
  "folders-batch|bench/folders/batch.sh $B --inputs $inputs/folders --files {1000:100}"
  "foldertools|bench/foldertools/run.sh $B --inputs $inputs/folders --files {20000:500} --runs {5:1} --paced"
  "search-words|bench/search/run.sh $B --inputs $inputs/search --megabytes {128:8}"
  "search-letters|bench/search/run.sh $B --inputs $inputs/search --megabytes {256:8} --letters"
  "fieldsmith|bench/fieldsmith/run.sh $build {100:2}"
  "tablion|bench/tablion/run.sh $B --inputs $inputs/tablion --megabytes {50:1}"
  "tablion-ratio|bench/tablion/ratio.sh $B --inputs $inputs/tablion --runs {11:3} --cells {'1000 1000000':1000}"
  "office|bench/office/run.sh $B --pages {300:10}"
  "gridmorph|bench/gridmorph/run.sh $B --conversions {10:3}"
  "pdf|bench/pdf/run.sh $B --runs {5:1}"
  "pdfcompare|bench/pdfcompare/run.sh $build {100:10} {3:1}"
  "pdfcompare-300|bench/pdfcompare/run.sh $build {300:20} 1"
  "richedit|bench/window/richedit.sh $B --paragraphs {20000:1000} --line-bytes {1000000:10000}"
  "window|bench/window/run.sh $B --inputs $inputs/window --runs {3:1} --pairs {'report scattered1 oneline scattered8 scattered20':scattered1}"
  "window-f5|bench/window/f5.sh $B --inputs $inputs/window --runs {5:1} --pairs {'report scattered1 pages300':scattered1}"
  "one-huge-difference|bench/window/one_huge_difference.sh $B --lines {'25000 50000 100000':2000}"
  "long:one-huge-difference-200k|bench/window/one_huge_difference.sh $B --lines {200000:4000}"
  "many-differences|bench/window/many_differences.sh $B --runs {3:1} --lines {'20000 80000 160000':2000}"
  "long:many-differences-320k|bench/window/many_differences.sh $B --runs 1 --lines {320000:4000}"
  "mvo|bench/mvo/run.sh $B --inputs $inputs/mvo --runs {5:1} --pairs {'scattered8 scattered20 many80000 many160000':scattered8}"
  "batchtext|bench/batchtext/run.sh $B --inputs $inputs/batchtext --runs {3:1}"
  "mvofoldertools|bench/mvofoldertools/run.sh $B --inputs $inputs/mvofoldertools --runs {3:1} --files {'5000 20000 40000':500} --megabytes {'2 8 16':1}"
  "long:mvofoldertools-large|bench/mvofoldertools/run.sh $B --inputs $inputs/mvofoldertools --runs 1 --files {'80000 160000':1000} --megabytes {'32 64':2}"
  "spreadsheets|bench/spreadsheets/run.sh $build {1:1}"
  "many-sheets|bench/spreadsheets/many_sheets.sh $build --disk {'300 1000 3000':30}"
  "long:folders-50k|bench/folders/run.sh $B --inputs $inputs/folders --files {50000:1000} --runs 3 --paced"
  "long:search-1g|bench/search/run.sh $B --inputs $inputs/search --megabytes {1024:16}"
)

# The command of a row at the size this run takes.
sized() {
  local pick=1
  [ "$smoke" = 1 ] && pick=2
  # {a:b} and {'a b':c}: the chosen value, quoted where it holds a blank.
  python3 - "$1" "$pick" <<'PY'
import re, shlex, sys
line, pick = sys.argv[1], int(sys.argv[2])
choose = lambda m: shlex.quote(m.group(1).split(":")[pick - 1].strip("'"))
print(re.sub(r"\{([^{}]*)\}", choose, line))
PY
}

echo "bench/all.sh: build $build, inputs $inputs$([ "$long" = 1 ] && echo ", with the long rows")$([ "$smoke" = 1 ] && echo ", smallest sizes")"
echo "scripts at commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown); $(nproc) cores; started $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
if [ -n "${KESTRANE_BENCH_GATED:-}" ]; then
  echo "KESTRANE_BENCH_GATED is set: the load gate is off and no figure of this run holds"
fi

summary=()
measured=0
not_measured=0
failed=0
start_all=$(date +%s)
n=0
selected=()
for entry in "${rows[@]}"; do
  name=${entry%%|*}
  if [ "${name#long:}" != "$name" ]; then
    name=${name#long:}
    [ "$long" = 1 ] || [ "$smoke" = 1 ] || continue
  fi
  if [ -n "$only" ]; then
    keep=0
    for word in $only; do case "$name" in *"$word"*) keep=1 ;; esac; done
    [ "$keep" = 1 ] || continue
  fi
  selected+=("$name|${entry#*|}")
done
for entry in "${selected[@]}"; do
  n=$((n + 1))
  name=${entry%%|*}
  command=$(sized "${entry#*|}")
  script=${command%% *}
  echo
  echo "=== [$n/${#selected[@]}] $name: $command"
  echo "    started $(date -u '+%H:%M:%S UTC'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
  started=$(date +%s)
  if [ ! -f "$root/$script" ]; then
    status=127
    echo "no script $script"
  else
    (cd "$root" && eval "bash $command") 2>&1
    status=$?
  fi
  took=$(($(date +%s) - started))
  case $status in
    0) verdict=${KESTRANE_BENCH_GATED:+"ran (gate off)"}; verdict=${verdict:-measured}; measured=$((measured + 1)) ;;
    3) verdict="not measured: load"; not_measured=$((not_measured + 1)) ;;
    *) verdict="FAILED (status $status)"; failed=$((failed + 1)) ;;
  esac
  echo "=== $name: $verdict, ${took} s"
  summary+=("$(printf '%-32s %-28s %6s s' "$name" "$verdict" "$took")")
done

echo
echo "=== summary ($(( ($(date +%s) - start_all) / 60 )) min; $measured measured, $not_measured not measured for the load, $failed failed)"
printf '%s\n' "${summary[@]}"
[ "$failed" -eq 0 ] || exit 1
[ "$not_measured" -eq 0 ] || exit 3
exit 0
