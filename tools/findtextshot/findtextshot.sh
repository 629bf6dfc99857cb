#!/bin/sh
# Takes docs/screenshots/findtext.png under a virtual screen:
#   sh tools/findtextshot/findtextshot.sh [build folder]
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
exec xvfb-run -a -s "-screen 0 1280x800x24" "$build/bin/findtextshot" \
    "$here/tests/data/findtext/sample" report "$here/docs/screenshots/findtext.png"
