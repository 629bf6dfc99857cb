#!/bin/sh
# Makes the PDF fixtures of tests/data/pdfwords from their sources: the
# LibreOffice documents (.fodt) through soffice, the TeX pages (.tex)
# through pdflatex. The PDFs are committed, so the tests need neither.
set -eu
cd "$(dirname "$0")/../tests/data/pdfwords"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
soffice -env:UserInstallation="file://$work/profile" --headless --convert-to pdf --outdir . ./*.fodt >/dev/null
for tex in ./*.tex; do
    pdflatex -interaction=batchmode -output-directory "$work" "$tex" >/dev/null
    cp "$work/$(basename "$tex" .tex).pdf" .
done
ls -l ./*.pdf
