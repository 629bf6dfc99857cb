#!/bin/bash
# The controls' About boxes on a real display (a private X server): created
# by ProgID through comcall, a host that links no widget library of its
# own, each control shows its box. Skipped without Xvfb and xdotool.
# usage: tst_aboutbox_display.sh <comcall> <component folder>
set -u
comcall=$1
export KESTRANE_COMPONENT_PATH=$2
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }
work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
export KESTRANE_SYSDIR=$work/sys XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/cfg
mkdir -p "$work/sys" "$work/run" "$work/cfg"
chmod 700 "$work/run"
unset QT_QPA_PLATFORM
cd "$work"

# The server takes the first free display and names it once it accepts
# connections. Without -noreset it starts afresh whenever its last client
# leaves (each control is ended before the next one starts), and refuses
# connections meanwhile.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb could not be started"; exit 77; }
export DISPLAY=":$(tr -d '\n' < "$work/display")"
for _ in $(seq 100); do
    xdotool getdisplaygeometry > /dev/null 2>&1 && break
    sleep 0.1
done

fail=0
while read -r progid member title; do
    "$comcall" --no-events "$progid" call "$member" > "$progid.log" 2>&1 &
    pid=$!
    # A search ends with an X error when a window it is reading goes away
    # meanwhile (the previous control's box, a start-up window): look again
    # until the box is there or the time is up.
    shown=0
    for _ in $(seq 300); do
        if xdotool search --name "$title" > /dev/null 2>&1; then
            shown=1
            break
        fi
        sleep 0.2
    done
    if [ $shown = 0 ]; then
        echo "$progid: no About box \"$title\" was shown; the host said:"
        sed 's/^/    /' "$progid.log"
        fail=1
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
done <<'LIST'
MATCHLOOM.MatchloomCtrl.1 AboutBox Matchloom By Brevant
SEEKLOOM.SeekloomCtrl.1 AboutBox Seekloom By Brevant
TEXTMORPH.TextmorphCtrl.1 AboutBox About Textmorph Control
Gridmorph.GridmorphCtrl ShowAbout About
LIST
exit $fail
