#!/usr/bin/env bash
# Makes the word-processor pair of the window benchmark: the first megabyte
# (about 300 pages) of the generated prose pair, as .docx files written by
# LibreOffice with a private profile.
#
#   bench/window/make_docx.sh <inputs folder>
set -euo pipefail
inputs=$1
[ -f "$inputs/report.m.txt" ] || { echo "generate the inputs first (run.sh)" >&2; exit 2; }
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
for side in m s; do
  python3 - "$inputs/report.$side.txt" "$inputs/pages300.$side.txt" <<'PY'
import sys
text = open(sys.argv[1], encoding="utf-8", newline="").read()
out, size = [], 0
for para in text.split("\r\n"):
    if size > 1_000_000:
        break
    out.append(para)
    size += len(para) + 2
open(sys.argv[2], "w", encoding="utf-8", newline="").write("\r\n".join(out) + "\r\n")
PY
  soffice -env:UserInstallation="file://$profile" --headless --convert-to docx:"MS Word 2007 XML" \
    --outdir "$inputs" "$inputs/pages300.$side.txt" >/dev/null 2>&1
done
ls -l "$inputs"/pages300.*.docx
