#!/bin/bash
# The leafmorph command-line tool: text and HTML output, page ranges, the
# password file, its exit statuses and messages.
# usage: tst_leafmorph_tool.sh <leafmorph> <data folder>
set -u
tool=$1
pdf=$2/twopages.pdf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { # name expected actual
    if [ "$2" != "$3" ]; then
        echo "$1:"; diff <(echo "$2") <(echo "$3") || true; fail=1
    fi
}

"$tool" "$pdf" "$work/all.txt"; check "whole document" 0 $?
check "text" 'Leafmorph fixture

First page of two, with <markup> & quotes.
Second page.' "$(cat "$work/all.txt")"
"$tool" "$pdf" "$work/two.txt" --pages 2-2; check "page 2" 'Second page.' "$(cat "$work/two.txt")"
"$tool" "$pdf" "$work/out.htm" --html --pages 1; check "html" 0 $?
grep -q '&lt;markup&gt; &amp; quotes' "$work/out.htm" || { echo "html not escaped"; fail=1; }

msg=$("$tool" "$pdf" "$work/x.txt" --pages 1-3 2>&1); check "past the last page" 9 $?
check "its message" 'Leafmorph: Invalid arguments' "$msg"
msg=$("$tool" "$pdf" "$work/x.txt" --pages 2-1 2>&1); check "reversed" 11 $?
msg=$("$tool" "$work/none.pdf" "$work/x.txt" 2>&1); check "missing" 2 $?
check "its message" "Leafmorph\\OpenPDF: File is invalid or could not open
  $work/none.pdf" "$msg"
"$tool" "$pdf" 2>/dev/null; check "one file" 1 $?
"$tool" "$pdf" "$work/x.txt" --password secret 2>/dev/null; check "no password on the command line" 1 $?
"$tool" "$pdf" "$work/x.txt" --password-file "$work/none" 2>/dev/null; check "missing password file" 1 $?

if command -v qpdf >/dev/null; then
    qpdf --encrypt 'open sesame' owner 256 -- "$pdf" "$work/locked.pdf"
    printf 'wrong\n' > "$work/wrong"; printf 'open sesame\n' > "$work/right"
    "$tool" "$work/locked.pdf" "$work/x.txt" 2>/dev/null; check "no password" 7 $?
    "$tool" "$work/locked.pdf" "$work/x.txt" --password-file "$work/wrong" 2>/dev/null; check "wrong password" 7 $?
    "$tool" "$work/locked.pdf" "$work/l.txt" --password-file "$work/right"; check "right password" 0 $?
    check "decrypted text" "$(cat "$work/all.txt")" "$(cat "$work/l.txt")"
    # A password is at most 127 bytes: longer ones are refused as wrong,
    # never passed whole to the AES-256 key derivation (which overflowed).
    for n in 128 300 5000; do
        head -c "$n" /dev/zero | tr '\0' p > "$work/long"
        "$tool" "$work/locked.pdf" "$work/x.txt" --password-file "$work/long" 2>/dev/null
        check "password of $n bytes" 7 $?
    done
    # A password of exactly 127 bytes still opens its file.
    long=$(head -c 127 /dev/zero | tr '\0' q)
    qpdf --encrypt "$long" owner 256 -- "$pdf" "$work/long.pdf"
    printf '%s\n' "$long" > "$work/long"
    "$tool" "$work/long.pdf" "$work/x.txt" --password-file "$work/long"; check "password of 127 bytes" 0 $?
fi
exit $fail
