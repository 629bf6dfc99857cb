#!/bin/sh
# Takes the pictures of MVO in docs/screenshots/ (mvo-*.png): the
# compare-files window side by side and merged on the demo files and side
# by side on files of 60 and 150 lines at its default font, the
# compare-directories window and the find-text window on two small trees
# made here. Each runs MVO's own start-up (tools/mvoshot) on private
# settings under a virtual screen.
#
#   sh tools/mvo-screenshots.sh [build folder]     (default: build)
#
# Needs xvfb-run (package xvfb) and a build of the target mvoshot.
set -eu
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SHOT="$BUILD/bin/mvoshot"
OUT="docs/screenshots"
if [ ! -x "$SHOT" ]; then
  echo "build the target mvoshot first: cmake --build $BUILD --target mvoshot" >&2
  exit 2
fi
mkdir -p "$OUT"
TREES="$(mktemp -d)"
trap 'rm -rf "$TREES"' EXIT
mkdir -p "$TREES/master/notes" "$TREES/source/notes"
cp demo/original.txt "$TREES/master/letter.txt"
cp demo/modified.txt "$TREES/source/letter.txt"
printf 'same in both\n' > "$TREES/master/readme.txt"
printf 'same in both\n' > "$TREES/source/readme.txt"
printf 'only here\n' > "$TREES/master/old.txt"
printf 'new file\n' > "$TREES/source/new.txt"
printf 'to do: the report\n' > "$TREES/master/notes/todo.txt"
printf 'to do: the report and the index\n' > "$TREES/source/notes/todo.txt"
# Files of 60 and 150 lines: two- and three-digit line numbers at the
# window's default font.
for n in 60 150; do
  i=1
  while [ "$i" -le "$n" ]; do
    printf 'Line %d of the report.\n' "$i" >> "$TREES/lines$n-master.txt"
    if [ $((i % 25)) -eq 7 ]; then
      printf 'Line %d of the revised report.\n' "$i" >> "$TREES/lines$n-source.txt"
    else
      printf 'Line %d of the report.\n' "$i" >> "$TREES/lines$n-source.txt"
    fi
    i=$((i + 1))
  done
done
run() {
  LC_ALL=C TZ=UTC xvfb-run -a -s "-screen 0 1280x800x24" "$SHOT" "$@"
}
run "$OUT/mvo-compare-files.png" files demo/original.txt demo/modified.txt
run "$OUT/mvo-merged-view.png" merged demo/original.txt demo/modified.txt
run "$OUT/mvo-compare-files-60-lines.png" files "$TREES/lines60-master.txt" "$TREES/lines60-source.txt"
run "$OUT/mvo-compare-files-150-lines.png" files "$TREES/lines150-master.txt" "$TREES/lines150-source.txt"
run "$OUT/mvo-compare-directories.png" folders "$TREES/master" "$TREES/source"
run "$OUT/mvo-find-text.png" find "$TREES/source" "the"
echo "pictures written to $OUT"
