# The timing step of the window benchmarks; sourced by bench/window/*.sh
# (bash), which set $runs and $scratch and source ../common.sh first.

# Runs a command $runs times in fresh private folders; prints
# "median_seconds peak_kb".
measure() {
  local times=() peak=0 i secs kb
  for ((i = 0; i < runs; i++)); do
    read -r secs _ kb < <(time_in_private_folders "$@")
    times+=("$secs")
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$(printf '%s\n' "${times[@]}" | median) $peak"
}
