#!/bin/bash
# Fieldsmith's concatenations on a nearly full disk (a 64 KB tmpfs with
# about 16 KB left), called through flatcall as its callers load it: an
# append that does not fit answers -2 (-3 for the path-header form) and
# leaves the target exactly as it was, with no working file beside it; one
# that fits is appended whole. Needs root to mount the tmpfs.
# usage: tst_fieldsmith_full_disk.sh <flatcall> <library folder>
set -u
flatcall=$1
export KESTRANE_LIBRARY_PATH=$2
. "$(dirname "$0")/../common/scriptenv.sh"
full=$work/full
if ! mount_tmpfs "$full" 64k; then
    echo "no tmpfs can be mounted here (needs root): not run"
    exit 77
fi

for i in $(seq 1 4000); do printf 'line %d of the big file, long enough to fill a disk\n' "$i"; done > "$work/big.txt"
printf 'one small line\n' > "$work/small.txt"

# name | function and arguments ($S the source, $T the target) | expected result | target afterwards
# (earlier: as it was; else the expected bytes)
cases=(
    "plain append|ConcatenateTwoTextFiles \$S \$T|-2|earlier"
    "with a page break|ConcatenateTwoTextFilesEx \$S \$T 1 0|-2|earlier"
    "neither flag|ConcatenateTwoTextFilesEx \$S \$T 0 0|-2|earlier"
    "with path headers|ConcatenateTwoTextFilesEx \$S \$T 0 1|-3|earlier"
    "a small file fits|ConcatenateTwoTextFiles \$work/small.txt \$T|0|earlier notes\r\nlast line, cut short\r\none small line\r\n"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name call expected after <<< "$row"
    rm -f "$full"/*
    printf 'earlier notes\r\nlast line, cut short' > "$full/notes.txt"
    # Everything but about 16 KB taken.
    dd if=/dev/zero of="$full/filler" bs=1024 count=44 2> /dev/null
    cp "$full/notes.txt" "$work/earlier"
    S=$work/big.txt T=$full/notes.txt
    out=$(eval "\"\$flatcall\" Fieldsmith $call" 2>&1)
    [ "$out" = "result = $expected" ] || { echo "$name: $out, not $expected"; fail=1; }
    if [ "$after" = earlier ]; then
        cmp -s "$work/earlier" "$full/notes.txt" \
            || { echo "$name: the target changed to $(stat -c %s "$full/notes.txt") bytes"; fail=1; }
    else
        printf "$after" | cmp -s - "$full/notes.txt" \
            || { echo "$name: the target is not what was expected:"; cat -A "$full/notes.txt"; fail=1; }
    fi
    left=$(cd "$full" && ls -A | tr '\n' ' ')
    [ "$left" = "filler notes.txt " ] || { echo "$name: files left: $left"; fail=1; }
done
exit $fail
