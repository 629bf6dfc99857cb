#!/bin/sh
# Installs the build into a private prefix and checks what a user gets: the
# program folder with its libraries, components and both programs' help,
# the programs in bin, the session-bus service naming the installed
# program, the two desktop entries (valid, opening files) and the icon;
# then compares two text files with the installed program, away from the
# build folder, and lets the installed MVO open its help; last the file
# manager's compare menu: the Nautilus module where Nautilus looks for
# modules under the prefix, starting the program installed beside it.
#   check_install.sh <build folder> <nautilushost program>
set -eu
BUILD="$1"
NAUTILUS_HOST="$2"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/kestrane-install.XXXXXX")"
# What runs in the background (the display, the program) ends with the
# script, on every way out; a signal ends the script, which then cleans up.
background=""
trap 'if [ -n "$background" ]; then kill $background 2>/dev/null || true; fi; rm -rf "$WORK"' EXIT
trap 'exit 1' INT TERM HUP
PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
fail=0
for f in bin/kestrane bin/mvo lib/kestrane/kestrane lib/kestrane/mvo lib/kestrane/libkestrane_platform.so \
         lib/kestrane/libMatchloom.so lib/kestrane/components/libMatchloomPlugin.so \
         lib/kestrane/components/libTextmorph2Plugin.so lib/kestrane/help/Kestrane.html \
         lib/kestrane/Kestrane_QuickStart_English.rtf share/applications/kestrane.desktop \
         lib/kestrane/help/Morvello.html share/applications/mvo.desktop \
         share/icons/hicolor/scalable/apps/kestrane.svg share/dbus-1/services/org.kestrane.Kestrane.service; do
  if [ ! -e "$PREFIX/$f" ]; then echo "missing: $f"; fail=1; fi
done
[ -d "$PREFIX/lib/kestrane/Languages" ] || { echo "missing: lib/kestrane/Languages"; fail=1; }
[ -e "$PREFIX/lib/kestrane/HOW TO USE THE MINI DIFF TOOL.rtf" ] \
  || { echo "missing: lib/kestrane/HOW TO USE THE MINI DIFF TOOL.rtf"; fail=1; }
grep -qx "Exec=$PREFIX/lib/kestrane/kestrane --automation" "$PREFIX/share/dbus-1/services/org.kestrane.Kestrane.service" \
  || { echo "the bus service does not name the installed program"; fail=1; }
# Each desktop entry starts its installed program with the files chosen.
for program in kestrane mvo; do
  entry="$PREFIX/share/applications/$program.desktop"
  [ -f "$entry" ] || continue
  grep -qx "Exec=$PREFIX/bin/$program %F" "$entry" \
    || { echo "$program.desktop: Exec does not open files with the installed program"; fail=1; }
  grep -qx "Icon=kestrane" "$entry" || { echo "$program.desktop: no Icon"; fail=1; }
  if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$entry" || { echo "$program.desktop: not a valid desktop entry"; fail=1; }
  else
    echo "desktop-file-validate is missing (package desktop-file-utils)"; fail=1
  fi
done
# The installed program runs on its own libraries and components.
mkdir -m 0700 "$WORK/runtime"
printf 'one\r\ntwo\r\n' > "$WORK/a.txt"
printf 'one\r\nthree\r\n' > "$WORK/b.txt"
status=0
(cd "$WORK" && env -u KESTRANE_HOME -u KESTRANE_COMPONENT_PATH XDG_CONFIG_HOME="$WORK/config" \
  XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=offscreen \
  "$PREFIX/bin/kestrane" /M "$WORK/a.txt" /S "$WORK/b.txt" /R2 /T "$WORK/r.txt" /X /G) || status=$?
if [ "$status" != 1 ]; then echo "installed program: exit status $status, expected 1"; fail=1; fi
grep -q "three" "$WORK/r.txt" 2>/dev/null || { echo "installed program: no report"; fail=1; }
# The installed MVO opens its help: F1 in its main window, on a private
# display, hands the help page to the desktop (a recorder stands in), and
# the page is there.
if command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1; then
  cat > "$WORK/opener" <<EOF
#!/bin/sh
printf '%s\n' "\$1" > "$WORK/opened.part" && mv "$WORK/opened.part" "$WORK/opened"
EOF
  chmod 755 "$WORK/opener"
  # -noreset: a server that starts afresh when its last client leaves
  # refuses connections meanwhile.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" 2>/dev/null &
  xvfb=$!
  background="$xvfb"
  tries=0
  while [ ! -s "$WORK/display" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  display=":$(cat "$WORK/display")"
  (cd "$WORK" && exec env -u KESTRANE_HOME -u QT_QPA_PLATFORM DISPLAY="$display" XDG_CONFIG_HOME="$WORK/config" \
    XDG_RUNTIME_DIR="$WORK/runtime" KESTRANE_OPENER="$WORK/opener" "$PREFIX/bin/mvo") >/dev/null 2>&1 &
  mvo=$!
  background="$xvfb $mvo"
  # A search ends with an X error when a window it reads goes away
  # meanwhile: it looks again until the window is there or the time is up.
  window=""
  tries=0
  while [ -z "$window" ] && [ $tries -lt 150 ]; do
    window="$(DISPLAY="$display" xdotool search --onlyvisible --name '^Morvello From Brevant$' 2>/dev/null \
      | head -n 1)" || true
    [ -n "$window" ] || sleep 0.2
    tries=$((tries + 1))
  done
  # F1 again when a loaded machine lost the first press to the focus change.
  presses=0
  while [ -n "$window" ] && [ ! -f "$WORK/opened" ] && [ $presses -lt 3 ]; do
    DISPLAY="$display" xdotool windowfocus --sync "$window" key F1 2>/dev/null || true
    presses=$((presses + 1))
    tries=0
    while [ ! -f "$WORK/opened" ] && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
  done
  kill "$mvo" "$xvfb" 2>/dev/null || true
  wait "$mvo" "$xvfb" 2>/dev/null || true
  background=""
  opened="$(cat "$WORK/opened" 2>/dev/null || true)"
  if [ -z "$opened" ]; then
    echo "installed MVO: F1 opened nothing"; fail=1
  elif [ "$(readlink -f "$opened")" != "$(readlink -f "$PREFIX/lib/kestrane/help/Morvello.html")" ] \
       || ! grep -qi '<html' "$opened"; then
    echo "installed MVO: F1 opened $opened, not the installed help page"; fail=1
  fi
else
  echo "note: Xvfb or xdotool missing; the installed MVO's help was not opened"
fi
# The Nautilus module, in the folder Nautilus's own pkg-config file names,
# taken under the prefix; loaded as Nautilus loads it, its compare item
# starts the installed program (a recorder stands in for it).
extensions="$(pkg-config --variable=extensiondir libnautilus-extension-4)"
extensions="${extensions#"$(pkg-config --variable=prefix libnautilus-extension-4)"/}"
module="$PREFIX/$extensions/libkestranecontext-nautilus.so"
if [ ! -f "$module" ]; then
  echo "missing: $extensions/libkestranecontext-nautilus.so"; fail=1
else
  mv "$PREFIX/lib/kestrane/kestrane" "$WORK/kestrane.program"
  cat > "$PREFIX/lib/kestrane/kestrane" <<EOF
#!/bin/sh
printf '%s\n' "\$@" > "$WORK/started.part" && mv "$WORK/started.part" "$WORK/started"
EOF
  chmod 755 "$PREFIX/lib/kestrane/kestrane"
  (cd "$WORK" && env -u KESTRANE_HOME -u KESTRANE_PROGRAM XDG_CONFIG_HOME="$WORK/config" \
    "$NAUTILUS_HOST" "$module" "Compare a.txt to b.txt" "$WORK/a.txt" "$WORK/b.txt") \
    || { echo "Nautilus module: the compare item could not be activated"; fail=1; }
  tries=0
  while [ ! -f "$WORK/started" ] && [ $tries -lt 150 ]; do sleep 0.1; tries=$((tries + 1)); done
  if [ "$(sed -n '4,7p' "$WORK/started" 2>/dev/null)" != "$(printf '/M\n%s\n/S\n%s' "$WORK/a.txt" "$WORK/b.txt")" ]; then
    echo "Nautilus module: the installed program was not started for the pair"; fail=1
  fi
fi
exit $fail
