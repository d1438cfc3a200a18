#!/usr/bin/env bash
# A run ended from outside keeps what it printed: orbel.exe runs under wine
# on a virtual display with standard output redirected to a file, the notice
# is dismissed, one answer is typed into the new console window, and while
# the tool waits for the second answer its console is closed (or sent
# Ctrl+C). The file must then hold, byte for byte, everything printed before
# that read: the banner and the first two prompts.
#   real_window_ended.sh ORBEL_EXE TRANSCRIPT HOW
# TRANSCRIPT: the worked example's expected output (LF line ends), whose
#             text before the third prompt is what the file must hold, with
#             CR LF line ends.
# HOW:        close (a click on the console window's close button) or
#             ctrl-c.
set -u
here=$(dirname "$0")
source "$here/window_harness.sh"
exe=$1
transcript=$2
how=$3
name=$(basename "$exe")
fail() { echo "$*" >&2; exit 1; }

harness_start
trap harness_stop EXIT
out=$HARNESS_DIR/out.txt
expected=$HARNESS_DIR/expected.txt
perl -0pe 's/Input result length.*//s; s/\n/\r\n/g' "$transcript" > "$expected"
[[ -s $expected ]] || fail "no text before the third prompt in $transcript"
: > "$out"
harness_run_command "$(winepath -w "$exe" 2> /dev/null) > $(winepath -w "$out" 2> /dev/null)"

box=$(harness_window '^Orbel$') || exit 1
harness_press "$box" Return || exit 1
console=$(harness_window "$name\$") || exit 1
harness_type "$console" 27
harness_key "$console" Return

# The second prompt is printed before its read begins: wait for it.
for ((i = 0; i < HARNESS_TIMEOUT * 5; i++)); do
    cmp -s "$out" "$expected" && break
    sleep 0.2
done
case $how in
    close) harness_click_close "$console" || exit 1 ;;
    ctrl-c) harness_key "$console" ctrl+c ;;
    *) fail "unknown way to end the run: $how" ;;
esac
harness_wait_exit || fail "the tool did not end after $how"
if ! cmp -s "$out" "$expected"; then
    echo "the file after $how holds:" >&2
    od -c "$out" | head -n 20 >&2
    echo "expected:" >&2
    od -c "$expected" >&2
    exit 1
fi
echo "ended by $how while reading the second answer: the file holds the banner and both prompts"
