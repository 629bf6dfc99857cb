#!/bin/sh
# Configures and builds the whole tree into build/ (ccache-friendly).
# run.sh and test.sh both build through here with one configuration
# (Release, warnings as errors), so the second of them compiles nothing anew.
# BUILD_DIR names another build folder; TARGETS builds only those targets.
set -eu
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_COMPILERCHECK=content
JOBS="${JOBS:-$(nproc)}"
DIR="${BUILD_DIR:-build}"
cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" \
  -DKESTRANE_WERROR="${WERROR:-ON}" ${CMAKE_EXTRA:-} >/dev/null
# shellcheck disable=SC2086
cmake --build "$DIR" -j "$JOBS" ${TARGETS:+--target $TARGETS}
