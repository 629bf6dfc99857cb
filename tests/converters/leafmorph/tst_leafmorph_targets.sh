#!/bin/bash
# The leafmorph tool never writes over a file it reads, and says why it
# could not write: a target that is the password file or the PDF (by path,
# symbolic link or hard link) is refused with exit 11, left as it was, and
# the message names the reason; on a full disk (a tmpfs filled to its last
# byte) the earlier target is kept and the message says the disk is full.
# usage: tst_leafmorph_targets.sh <leafmorph> <data folder>
set -u
tool=$1
. "$(dirname "$0")/../../common/scriptenv.sh"
full=$work/full
mounted=0
mount_tmpfs "$full" 64k && mounted=1
d=$work/d
input="it is one of the files this run reads"

# name | target | options | expected reason
cases=(
    "text onto the password file|pw.txt|--password-file \$d/pw.txt|$input"
    "HTML onto the password file|pw.txt|--html --password-file \$d/pw.txt|$input"
    "through a symbolic link to it|pw-link.txt|--password-file \$d/pw.txt|$input"
    "through a hard link to it|pw-hard.txt|--password-file \$d/pw.txt|$input"
    "password file named by a link|pw.txt|--password-file \$d/pw-link.txt|$input"
    "onto the PDF itself|in.pdf||$input"
    "onto the PDF through a link|in-link.pdf||$input"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name target options reason <<< "$row"
    rm -rf "$d" && mkdir -p "$d"
    cp "$2/twopages.pdf" "$d/in.pdf"
    printf 'a password\n' > "$d/pw.txt"
    ln -s pw.txt "$d/pw-link.txt"
    ln "$d/pw.txt" "$d/pw-hard.txt"
    ln -s in.pdf "$d/in-link.pdf"
    before=$(cd "$d" && md5sum in.pdf pw.txt && ls -l | awk '{print $1, $2, $NF}')
    msg=$(eval "\"\$tool\" \"\$d/in.pdf\" \"\$d/$target\" $options" 2>&1)
    rc=$?
    after=$(cd "$d" && md5sum in.pdf pw.txt && ls -l | awk '{print $1, $2, $NF}')
    [ $rc = 11 ] || { echo "$name: exit $rc, not 11: $msg"; fail=1; }
    [ "$before" = "$after" ] || { echo "$name: files changed:"; diff <(echo "$before") <(echo "$after"); fail=1; }
    case $msg in
    *"$reason"*) ;;
    *) echo "$name: the message does not say \"$reason\": $msg"; fail=1 ;;
    esac
done

if [ $mounted = 0 ]; then
    echo "no tmpfs could be mounted (not root): the full disk is not tried"
    [ $fail = 0 ] && exit 77
    exit $fail
fi
printf 'earlier text\n' > "$full/out.txt"
dd if=/dev/zero of="$full/filler" bs=512 2> /dev/null
dd if=/dev/zero of="$full/filler" bs=1 oflag=append conv=notrunc 2> /dev/null
msg=$("$tool" "$2/twopages.pdf" "$full/out.txt" 2>&1)
rc=$?
[ $rc = 11 ] || { echo "full disk: exit $rc, not 11: $msg"; fail=1; }
[ "$(cat "$full/out.txt")" = "earlier text" ] || { echo "full disk: the earlier file was not kept"; fail=1; }
case $msg in
*"the disk is full"*) ;;
*) echo "full disk: the message does not say the disk is full: $msg"; fail=1 ;;
esac
exit $fail
