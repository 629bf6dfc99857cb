#!/bin/sh
# Installs dependencies, checks the formatting, builds everything (with the
# configuration run.sh uses, so nothing is compiled twice) and runs the whole
# test suite headless (offscreen Qt, private runtime folders, a private D-Bus
# session).
set -eu
cd "$(dirname "$0")"
sh tools/install-deps.sh
sh tools/check-format.sh
sh tools/build.sh
WORK="$(mktemp -d /tmp/kestrane-test.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT INT TERM
mkdir -m 0700 -p "$WORK/runtime" "$WORK/config" "$WORK/home"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$WORK/runtime"
export XDG_CONFIG_HOME="$WORK/config"
export KESTRANE_TEST_WORK="$WORK"
export LC_ALL=C TZ=UTC
unset DISPLAY WAYLAND_DISPLAY || true
cd build
exec dbus-run-session -- ctest --output-on-failure --timeout 900 -j "${JOBS:-$(nproc)}"
