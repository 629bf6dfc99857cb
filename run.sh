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
exec build/bin/kestrane "$@"
