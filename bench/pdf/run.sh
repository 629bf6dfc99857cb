#!/usr/bin/env bash
# PDF text extraction, the qrmpdf library against pdftotext on the same
# 100- and 300-page documents, in one run (bench_pdf): the median run of
# each, wall and CPU time and peak memory.
#
#   bench/pdf/run.sh [--build DIR] [--runs N]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common.sh"
runs=5
read_options build runs -- "$@"
require_tools "build bench_pdf first" "$build/bin/bench_pdf"
command -v soffice > /dev/null || { echo "missing soffice (LibreOffice)" >&2; exit 2; }
command -v pdftotext > /dev/null || { echo "missing pdftotext (poppler-utils)" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
LC_ALL=C "$build/bin/bench_pdf" --runs "$runs" --keep "$scratch"
