#!/usr/bin/env bash
# Gridmorph's workbook conversion through LibreOffice with OptimizeForSpeed
# on and off, beside `soffice --convert-to csv` on the same workbooks, in
# one run (bench_gridmorph). Private settings, runtime and temporary
# folders.
#
#   bench/gridmorph/run.sh [--build DIR] [--conversions N]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
conversions=10
read_options build conversions -- "$@"
require_tools "build bench_gridmorph first" "$build/bin/bench_gridmorph"
command -v soffice > /dev/null || { echo "missing soffice (LibreOffice)" >&2; exit 2; }

run_driver_offscreen "$build/bin/bench_gridmorph" "$conversions"
