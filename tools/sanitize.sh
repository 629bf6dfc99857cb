#!/bin/sh
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer
# (KESTRANE_SANITIZE: -fsanitize=address,undefined -fno-omit-frame-pointer on
# every compile and link) into build-asan/ and runs the test suite there the
# way test.sh does: offscreen Qt, private runtime folders, a private D-Bus
# session. Extra arguments go to ctest, e.g. `sh tools/sanitize.sh -R tablion`.
# Reports land in the test logs; look for "ERROR: AddressSanitizer" and
# "runtime error:" in build-asan/Testing/Temporary/LastTest.log.
# LEAKS=1 turns leak checking on (UNO's bootstrap data suppressed).
set -eu
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_COMPILERCHECK=content
JOBS="${JOBS:-3}"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRANE_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$JOBS"
WORK="$(mktemp -d /tmp/kestrane-asan.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT INT TERM
mkdir -m 0700 -p "$WORK/runtime" "$WORK/config" "$WORK/home"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$WORK/runtime"
export XDG_CONFIG_HOME="$WORK/config"
export KESTRANE_TEST_WORK="$WORK"
export LC_ALL=C TZ=UTC
if [ "${LEAKS:-0}" = 1 ]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/platform/office/lsan-uno.supp"
else
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
fi
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=0"
unset DISPLAY WAYLAND_DISPLAY || true
cd build-asan
exec dbus-run-session -- ctest --output-on-failure --timeout 1800 -j "$JOBS" "$@"
