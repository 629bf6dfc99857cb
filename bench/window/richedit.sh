#!/usr/bin/env bash
# The rich-text editor's costs against a bare QTextEdit doing the same
# steps, in one run (bench_richedit): setting the text, selecting and
# colouring every 50th paragraph while asking for the first visible line
# and the caret's line, in an editor never shown and in a shown one, at
# --paragraphs and twice as many; then one line of --line-bytes characters
# without a blank.
#
#   bench/window/richedit.sh [--build DIR] [--paragraphs N] [--line-bytes N]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
paragraphs=20000
bytes=1000000
read_options build paragraphs line-bytes=bytes -- "$@"
require_tools "build bench_richedit first" "$build/bin/bench_richedit"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/runtime" && chmod 700 "$scratch/runtime"
env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/runtime" \
  "$build/bin/bench_richedit" "$paragraphs" "$bytes"
