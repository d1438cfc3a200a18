#!/usr/bin/env bash
# The dialogue in a real console window: orbel.exe runs under wine on a
# virtual display, the four answers and a final key are typed into its
# window, and the window's text and the exit status are checked.
#   real_window_dialogue.sh ORBEL_EXE SCREEN_TEXT_EXE EXPECTED_SCREEN
set -u
here=$(dirname "$0")
source "$here/window_harness.sh"
exe=$1
HARNESS_SCREEN_TEXT=$2
expected=$3
name=$(basename "$exe")

harness_start
trap harness_stop EXIT
harness_run "$exe"
win=$(harness_window "$name") || exit 1
# The screen text has trailing blanks cut, so the prompts stand without theirs.
prompts=("Input x (dec):" "Input x length (dec):" "Input result length (dec):" "Input p(0):")
answers=(27 6 5 0.6)
for i in 0 1 2 3; do
    harness_wait_screen "$name" "${prompts[i]}"
    harness_type "$win" "${answers[i]}"
    harness_key "$win" Return
done
harness_wait_screen "$name" "01001"
screen=$(harness_screen "$name")
if [[ $screen != "$(cat "$expected")" ]]; then
    echo "the console shows:" >&2
    echo "$screen" >&2
    diff <(echo "$screen") "$expected" >&2
    exit 1
fi
[[ $(harness_wait_exit 2) == timeout ]] || { echo "the tool ended before the key" >&2; exit 1; }
harness_key "$win" q
status=$(harness_wait_exit)
[[ $status == 0 ]] || { echo "exit status $status, expected 0" >&2; exit 1; }
echo "real console window: dialogue and key wait as expected"
