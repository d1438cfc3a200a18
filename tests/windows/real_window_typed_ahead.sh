#!/usr/bin/env bash
# Keys typed while the trace is printed must not end the final key wait:
# orbel.exe runs under wine on a virtual display, the notice is dismissed,
# answers asking for a trace of 10,000 steps (some seconds in a wine
# console, and short enough that the result line stays in the console's
# buffer) are typed into the new console window with Enter, and KEYS follow
# at once, while the trace is printed. Once the console shows the result
# line the tool must still be waiting; a key pressed then ends it, status 0.
#   real_window_typed_ahead.sh ORBEL_EXE SCREEN_TEXT_EXE KEY...
# KEY: xdotool names (Return: a second Enter after the answers; space).
set -u
here=$(dirname "$0")
source "$here/window_harness.sh"
exe=$1
HARNESS_SCREEN_TEXT=$2
shift 2
keys=("$@")
name=$(basename "$exe")
fail() { echo "$*" >&2; exit 1; }

harness_start
trap harness_stop EXIT
harness_run "$exe"
box=$(harness_window '^Orbel$') || exit 1
harness_press "$box" Return || exit 1
console=$(harness_window "$name\$") || exit 1
harness_wait_screen "$name" "Input x (dec):"

result="Result: Length: 10000; Bits:"
harness_type "$console" "1 30 10000 0.5"
harness_key "$console" Return "${keys[@]}"
# The keys must have come before the wait began, while the trace was being
# printed: otherwise this run shows nothing.
harness_screen "$name" | grep -qF -- "$result" &&
    fail "the trace had ended before the keys were typed: the run cannot show whether they end the wait"
# The trace takes its time on a busy machine: up to five minutes. A tool that
# ends meanwhile ended the wait on the keys.
deadline=$((SECONDS + 300))
until harness_screen "$name" | grep -qF -- "$result"; do
    harness_wait_exit 0 &&
        fail "keys typed during the trace ended the wait, exit status $HARNESS_STATUS: the trace could not be read"
    ((SECONDS < deadline)) || fail "the console never showed '$result'"
    sleep 0.2
done
harness_wait_exit 2 &&
    fail "keys typed during the trace ended the wait, exit status $HARNESS_STATUS: the trace could not be read"
harness_key "$console" q
harness_wait_exit || fail "the tool did not end after the key"
[[ $HARNESS_STATUS == 0 ]] || fail "exit status $HARNESS_STATUS, expected 0"
echo "keys typed during the trace (${keys[*]}) left the wait on; a key then ended it"
