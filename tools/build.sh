#!/bin/sh
# Configures and builds the whole tree into build/ (ccache-friendly).
# BUILD_DIR names another build folder; TARGETS builds only those targets.
set -eu
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_COMPILERCHECK=content
JOBS="${JOBS:-$(nproc)}"
DIR="${BUILD_DIR:-build}"
cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" ${CMAKE_EXTRA:-} >/dev/null
# shellcheck disable=SC2086
cmake --build "$DIR" -j "$JOBS" ${TARGETS:+--target $TARGETS}
