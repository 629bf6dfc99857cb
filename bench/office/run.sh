#!/usr/bin/env bash
# The office layer against LibreOffice's own command line, in one run
# (bench_office): a cold single .docx to text, five conversions with and
# without a kept office, the program's batch comparison of a pair of large
# .docx files against soffice converting both plus diff, and a kept
# application object's steps. One run; private settings, runtime and
# temporary folders.
#
#   bench/office/run.sh [--build DIR] [--pages N]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
pages=300
read_options build pages -- "$@"
require_tools "build bench_office and kestrane first" "$build/bin/bench_office" "$build/bin/kestrane"
command -v soffice > /dev/null || { echo "missing soffice (LibreOffice)" >&2; exit 2; }

run_driver_offscreen "$build/bin/bench_office" "$pages"
