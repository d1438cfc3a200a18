#!/usr/bin/env bash
# A failed write seen in real windows: orbel.exe runs under wine on a virtual
# display with standard output redirected to a file on a full disk (a tmpfs
# of 64 KiB mounted for the test), the notice is dismissed, and answers
# asking for 2,147,483,647 steps are typed into the new console window. The
# console must then show the failure's line on standard error and keep it
# up until a key is pressed; the run ends with status 1.
#   real_window_failure.sh ORBEL_EXE SCREEN_TEXT_EXE
# Exit status 77 (skipped) where the tmpfs cannot be mounted.
set -u
here=$(dirname "$0")
source "$here/window_harness.sh"
exe=$1
HARNESS_SCREEN_TEXT=$2
name=$(basename "$exe")
fail() { echo "$*" >&2; exit 1; }

full=$(mktemp -d)
if ! mount -t tmpfs -o size=64k tmpfs "$full" 2> /dev/null; then
    rmdir "$full"
    echo "skipped: mounting a 64 KiB tmpfs for a full disk is not allowed here"
    exit 77
fi
finish() {
    harness_stop
    umount "$full"
    rmdir "$full"
}
harness_start
trap finish EXIT
harness_run_command "$(winepath -w "$exe" 2> /dev/null) > $(winepath -w "$full/out.txt" 2> /dev/null)"

box=$(harness_window '^Orbel$') || exit 1
harness_press "$box" Return
console=$(harness_window "$name\$") || exit 1
answers="1073741823 30 2147483647 1e-7"
harness_type "$console" "$answers"
harness_key "$console" Return

line="orbel: cannot write the output: Disk full"
harness_wait_screen "$name" "$line"
# Only the typed answers (the output goes to the file) and the line.
expected=$(printf '%s\n%s' "$answers" "$line")
if [[ $(harness_screen "$name") != "$expected" ]]; then
    echo "shown:" >&2
    harness_screen "$name" >&2
    fail "the console shows more or other than the answers and the line"
fi
[[ $(stat -c %s "$full/out.txt") == 65536 ]] || fail "the file holds $(stat -c %s "$full/out.txt") bytes, not the 64 KiB the disk had"
harness_wait_exit 2 && fail "the tool ended before the key, exit status $HARNESS_STATUS: the line could not be read"
harness_key "$console" q
harness_wait_exit || fail "the tool did not end after the key"
[[ $HARNESS_STATUS == 1 ]] || fail "exit status $HARNESS_STATUS, expected 1"
echo "a full disk: the line in the tool's console until the key, exit status 1"
