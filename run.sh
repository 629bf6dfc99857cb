#!/bin/sh
# Installs dependencies, builds everything and starts Kestrane.
# Without a display the program runs offscreen (QT_QPA_PLATFORM=offscreen).
set -eu
cd "$(dirname "$0")"
sh tools/install-deps.sh
sh tools/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi
# Without arguments: compare the two demo documents in batch, write an HTML
# report and print where it is. With arguments: start Kestrane with them
# (for example "./run.sh /M a.txt /S b.txt", or "./run.sh --gui" for the
# main window).
if [ "$#" -eq 0 ]; then
  report="$PWD/build/demo-report.htm"
  status=0
  build/bin/kestrane /M "$PWD/demo/original.txt" /S "$PWD/demo/modified.txt" /T "$report" /R1 /F2 \
    /L "$PWD/build/demo.log" /X /G || status=$?
  if [ "$status" -eq 255 ]; then cat "$PWD/build/demo.log" >&2; exit 1; fi
  echo "Compared demo/original.txt with demo/modified.txt: $status difference(s)"
  echo "Report: $report"
  exit 0
fi
if [ "$1" = "--gui" ]; then
  shift
fi
exec build/bin/kestrane "$@"
