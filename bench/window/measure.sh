# The timing step of the window benchmarks; sourced by bench/window/*.sh
# (bash), which set $runs and $scratch and source ../common.sh first.

# Runs a command $runs times in fresh private folders; prints
# "median_seconds peak_kb".
measure() {
  local times=() peak=0 i
  for ((i = 0; i < runs; i++)); do
    rm -rf "$scratch/home" && mkdir -p "$scratch/home/config" "$scratch/home/runtime"
    chmod 700 "$scratch/home/runtime"
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C KESTRANE_HOME="$scratch/home" \
      XDG_CONFIG_HOME="$scratch/home/config" XDG_RUNTIME_DIR="$scratch/home/runtime" \
      /usr/bin/time -f "%e %M" -o "$scratch/t" "$@" >/dev/null 2>"$scratch/err"
    local rc=$?
    set -e
    # The program's status is its difference count; a signal is a failure.
    if [ $rc -gt 255 ] || grep -q "Command terminated by signal" "$scratch/t"; then
      echo "failed ($rc): $*" >&2
      tail -n 5 "$scratch/err" >&2
      exit 2
    fi
    read -r secs kb < <(tail -n 1 "$scratch/t")
    times+=("$secs")
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$(printf '%s\n' "${times[@]}" | median) $peak"
}
