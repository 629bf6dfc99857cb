#!/bin/bash
# The controls' About boxes on a real display (a private X server): created
# by ProgID through comcall, a host that links no widget library of its
# own, each control shows its box. Skipped without Xvfb and xdotool.
# usage: tst_aboutbox_display.sh <comcall> <component folder>
set -u
comcall=$1
export KESTRANE_COMPONENT_PATH=$2
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KESTRANE_SYSDIR=$work/sys XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/cfg
mkdir -p "$work/sys" "$work/run" "$work/cfg"
chmod 700 "$work/run"
unset QT_QPA_PLATFORM

cat > "$work/run.sh" <<'INNER'
#!/bin/bash
# Inside the X server: each box must appear; the control is then ended.
comcall=$1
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
INNER
chmod +x "$work/run.sh"
cd "$work" && xvfb-run -a "$work/run.sh" "$comcall"
