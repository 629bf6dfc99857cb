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
# The PDF library once more without poppler's core text output, as it is
# built where the installed poppler's private headers do not fit: a small
# tree of its own (the library and its tests only; ccache serves the rest).
CMAKE_EXTRA="-DQRMPDF_POPPLER_CORE=OFF ${CMAKE_EXTRA:-}" BUILD_DIR=build-nocore \
  TARGETS="tst_qrmpdf fuzz_qrmpdf" sh tools/build.sh
WORK="$(mktemp -d /tmp/kestrane-test.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT INT TERM
mkdir -m 0700 -p "$WORK/runtime" "$WORK/config" "$WORK/home"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$WORK/runtime"
export XDG_CONFIG_HOME="$WORK/config"
export KESTRANE_TEST_WORK="$WORK"
export LC_ALL=C TZ=UTC
unset DISPLAY WAYLAND_DISPLAY || true
# The library's tests without the core first, so that the main run's
# summary is the last thing printed; a failure of either fails the script.
nocore=0
(cd build-nocore && dbus-run-session -- ctest --output-on-failure --timeout 900 -j "${JOBS:-$(nproc)}" \
  -R '^(QrmPdf|PdfLayout|qrmpdf_)') || nocore=$?
main=0
(cd build && dbus-run-session -- ctest --output-on-failure --timeout 900 -j "${JOBS:-$(nproc)}") || main=$?
[ "$main" -eq 0 ] || exit "$main"
exit "$nocore"
