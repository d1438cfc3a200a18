#!/usr/bin/env bash
# Failures seen in real windows: orbel.exe runs under wine on a virtual
# display, the notice is dismissed, and the failure's line must then show in
# the tool's console, on a line of its own, and stay up until a key is
# pressed; the run ends with status 1.
#   real_window_failure.sh ORBEL_EXE SCREEN_TEXT_EXE [CASE]
# CASE: full-disk (the default)  standard output redirected to a file on a
#                  full disk (a tmpfs of 64 KiB mounted for the test), answers
#                  asking for 2,147,483,647 steps typed into the new console
#                  window: the console shows the answers and the line below
#                  them. Exit status 77 (skipped) where the tmpfs cannot be
#                  mounted.
#       folder     started detached from any console ($DETACHED_START) with
#                  standard input a folder, standard output and error bound
#                  to the tool's console: the read fails at the first prompt,
#                  and the line stands below the prompt, not after it.
set -u
here=$(dirname "$0")
source "$here/window_harness.sh"
exe=$1
HARNESS_SCREEN_TEXT=$2
case=${3:-full-disk}
name=$(basename "$exe")
fail() { echo "$*" >&2; exit 1; }
windows_path() { winepath -w "$1" 2> /dev/null; }

# check_screen LINE EXPECTED: waits for LINE in the tool's console, which
# must then show EXPECTED exactly, and stay up until a key.
check_screen() {
    harness_wait_screen "$name" "$1"
    if [[ $(harness_screen "$name") != "$2" ]]; then
        echo "shown:" >&2
        harness_screen "$name" >&2
        echo "expected:" >&2
        echo "$2" >&2
        fail "the console shows more or other than expected"
    fi
    harness_wait_exit 2 && fail "the tool ended before the key, exit status $HARNESS_STATUS: the line could not be read"
}

end_by_key() {
    harness_key "$1" q
    harness_wait_exit || fail "the tool did not end after the key"
    [[ $HARNESS_STATUS == 1 ]] || fail "exit status $HARNESS_STATUS, expected 1"
}

if [[ $case == folder ]]; then
    harness_start
    trap harness_stop EXIT
    mkdir "$HARNESS_DIR/answers"
    harness_run "$DETACHED_START" folder "$(windows_path "$exe")" "$(windows_path "$HARNESS_DIR/answers")"
    box=$(harness_window '^Orbel$') || exit 1
    harness_press "$box" Return || exit 1
    console=$(harness_window "$name\$") || exit 1
    # The console's text has trailing blanks cut: the prompt stands without its own.
    line="orbel: cannot read the answers: Invalid function"
    check_screen "$line" "$(printf '%s\n%s\n%s' "Orbel 1.0 - binary arithmetic decoder" "Input x (dec):" "$line")"
    end_by_key "$console"
    echo "answers from a folder: the line below the prompt in the tool's console until the key, exit status 1"
    exit 0
fi
[[ $case == full-disk ]] || fail "unknown case: $case"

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
harness_run_command "$(windows_path "$exe") > $(windows_path "$full/out.txt")"

box=$(harness_window '^Orbel$') || exit 1
harness_press "$box" Return
console=$(harness_window "$name\$") || exit 1
answers="1073741823 30 2147483647 1e-7"
harness_type "$console" "$answers"
harness_key "$console" Return

line="orbel: cannot write the output: Disk full"
# Only the typed answers (the output goes to the file), whose Enter ended
# their line, and the line.
check_screen "$line" "$(printf '%s\n%s' "$answers" "$line")"
[[ $(stat -c %s "$full/out.txt") == 65536 ]] || fail "the file holds $(stat -c %s "$full/out.txt") bytes, not the 64 KiB the disk had"
end_by_key "$console"
echo "a full disk: the line in the tool's console until the key, exit status 1"
