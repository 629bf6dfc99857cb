#!/bin/sh
# Takes the pictures of docs/screenshots/ that show Kestrane as a new user
# meets it: the first start, a command-line start on the first difference,
# and the Compare Options page. Each runs the program's own start-up
# (tools/kestraneshot) on a private program folder under a virtual screen.
#
#   sh tools/screenshots.sh [build folder]     (default: build)
#
# Needs xvfb-run (package xvfb) and a build of the target kestraneshot.
set -eu
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
SHOT="$BUILD/bin/kestraneshot"
OUT="docs/screenshots"
if [ ! -x "$SHOT" ]; then
  echo "build the target kestraneshot first: cmake --build $BUILD --target kestraneshot" >&2
  exit 2
fi
mkdir -p "$OUT"
# A screen of a common laptop size, and the C locale for the same texts
# on every machine.
run() {
  LC_ALL=C TZ=UTC xvfb-run -a -s "-screen 0 1280x800x24" "$SHOT" "$@"
}
run "$OUT/first-start.png" start
run "$OUT/command-line-start.png" line /M demo/original.txt /S demo/modified.txt
run "$OUT/compare-options.png" options
echo "pictures written to $OUT"
