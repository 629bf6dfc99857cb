# Shared set-up of the black-box script tests, sourced by them: $work, a
# private folder removed at the end with everything mounted in it; the
# private runtime, configuration, system and home folders the components
# use, inside it; fail=0; and mount_tmpfs.
work=$(mktemp -d)
mounts=()
# shellcheck disable=SC2317
leave() {
    for m in "${mounts[@]}"; do umount -l "$m"; done
    rm -rf "$work"
}
trap leave EXIT
export KESTRANE_SYSDIR=$work/sys XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/cfg HOME=$work/home
mkdir -p "$work/sys" "$work/run" "$work/cfg" "$work/home"
chmod 700 "$work/run"
fail=0

# mount_tmpfs FOLDER SIZE: a tmpfs of SIZE on FOLDER (made first), for a
# real full disk; false where none can be mounted (only root may).
mount_tmpfs() {
    mkdir -p "$1"
    [ "$(id -u)" = 0 ] && mount -t tmpfs -o size="$2" tmpfs "$1" 2> /dev/null && mounts+=("$1")
}
