#!/bin/sh
# Fails when a source file does not follow .clang-format (run
# `clang-format -i FILE` to mend it).
set -eu
cd "$(dirname "$0")/.."
git ls-files '*.c' '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
