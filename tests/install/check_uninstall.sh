#!/bin/sh
# An install as root used by another user, then removed: the install goes
# into a private prefix owned by root; the installed programs, run as
# nobody (uid 65534) with a bare report and log name, write both where
# that user's settings go (the program folder is not theirs to write) and
# say so when a path in the program folder is named; then every file the
# manifest lists is removed, the way docs/install.md says, and nothing of
# the install is left but empty folders.
#   check_uninstall.sh <build folder>
# Exits 77 (skipped) when not run as root or without setpriv.
set -eu
BUILD="$1"
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null 2>&1; then
  echo "skipped: needs root and setpriv to run the installed program as another user"
  exit 77
fi
WORK="$(mktemp -d "${TMPDIR:-/tmp}/kestrane-uninstall.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
trap 'exit 1' INT TERM HUP
chmod 755 "$WORK"
PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
# The manifest is the build's; the test that shares it runs apart (ctest
# resource lock), and it is taken at once.
cp "$BUILD/install_manifest.txt" "$WORK/manifest"
fail=0

# The user's own folders; the documents are readable to them.
USER_HOME="$WORK/home"
mkdir -p "$USER_HOME/runtime"
printf 'one\r\ntwo\r\n' > "$USER_HOME/a.txt"
printf 'one\r\nthree\r\n' > "$USER_HOME/b.txt"
chown -R 65534:65534 "$USER_HOME"
chmod 700 "$USER_HOME/runtime"
CONFIG="$USER_HOME/.config"
as_nobody() {
  (cd "$USER_HOME" && env -i PATH="$PATH" HOME="$USER_HOME" XDG_CONFIG_HOME="$CONFIG" \
    XDG_RUNTIME_DIR="$USER_HOME/runtime" QT_QPA_PLATFORM=offscreen LC_ALL=C \
    setpriv --reuid=65534 --regid=65534 --clear-groups "$@")
}
# bare_names PROGRAM REPORT LOG ARGS…: a run with a bare /T and /L finds
# one difference and puts both files beside the settings.
bare_names() {
  program=$1 report=$2 log=$3
  shift 3
  status=0
  as_nobody "$PREFIX/bin/$program" /M ./a.txt /S ./b.txt /T "$report" /L "$log" "$@" >"$WORK/out" 2>&1 || status=$?
  if [ "$status" != 1 ]; then echo "$program with a bare /T and /L: exit status $status, expected 1"; cat "$WORK/out"; fail=1; fi
  grep -q "three" "$CONFIG/kestrane/$report" 2>/dev/null \
    || { echo "$program: the report is not in $CONFIG/kestrane"; fail=1; }
  [ -s "$CONFIG/kestrane/$log" ] || { echo "$program: the log is not in $CONFIG/kestrane"; fail=1; }
}
bare_names kestrane report.htm run.log /R1 /X /G
bare_names mvo mvo-report.txt mvo.log /R 2 /X
# A report named in the program folder itself cannot be written: the
# message says the folder is not writable rather than missing.
status=0
as_nobody "$PREFIX/bin/kestrane" /M ./a.txt /S ./b.txt /R1 /T "$PREFIX/lib/kestrane/r.htm" /X /G \
  >"$WORK/out" 2>&1 || status=$?
if [ "$status" != 255 ]; then echo "kestrane with /T in the program folder: exit status $status, expected 255"; fail=1; fi
grep -qF "The folder is not writable: $PREFIX/lib/kestrane" "$WORK/out" \
  || { echo "kestrane with /T in the program folder does not say the folder is not writable:"; cat "$WORK/out"; fail=1; }

# Every name ends its line: a shell loop reading the manifest line by line
# (`while read`) sees all of them, the last included.
lines=$(grep -c '' "$WORK/manifest")
read_names=$(while IFS= read -r name; do echo "$name"; done < "$WORK/manifest" | grep -c '')
if [ "$read_names" != "$lines" ]; then
  echo "a while-read loop reads $read_names of the manifest's $lines names (no line end after the last)"; fail=1
fi

# Removal: every file the manifest lists, then the folders left empty.
xargs -d '\n' rm -f -- < "$WORK/manifest"
left="$(find "$PREFIX" ! -type d)"
if [ -n "$left" ]; then echo "left after removing what the manifest lists:"; echo "$left"; fail=1; fi
find "$PREFIX" -depth -type d -empty -delete
[ ! -e "$PREFIX" ] || { echo "folders of the install are left:"; find "$PREFIX"; fail=1; }
# The user's settings stay.
[ -s "$CONFIG/kestrane/report.htm" ] || { echo "the user's files went with the install"; fail=1; }
exit $fail
