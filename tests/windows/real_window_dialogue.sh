#!/usr/bin/env bash
# The whole start-up sequence and dialogue in real windows: orbel.exe runs
# under wine on a virtual display; the notice box is checked and dismissed,
# the four answers and a final key are typed into the tool's new console
# window, and what the tool printed and its exit status are checked.
#   real_window_dialogue.sh ORBEL_EXE SCREEN_TEXT_EXE EXPECTED DISMISS START [KEY]
# DISMISS: return, escape or close (a click on the box's close button).
# START:   console: started in a console window of its own, its standard
#                   streams that console; EXPECTED is the text the tool's new
#                   console window shows at the end.
#          file:    the same, with standard output redirected to a file;
#                   EXPECTED is the file's text (LF line ends; the file's are
#                   CR LF).
#          detached-HANDLES: started with no console at all by the launcher
#                   $DETACHED_START (detached_start.exe), with the standard
#                   handles it names (system, null, invalid, nul: EXPECTED is
#                   the console's text; file: standard output to a file,
#                   EXPECTED is the file's text).
# KEY:     the key that ends the run (an xdotool name, default q). Where it is
#          given, Shift, Ctrl and Caps Lock are pressed alone first, and the
#          tool must go on waiting.
set -u
here=$(dirname "$0")
source "$here/window_harness.sh"
exe=$1
HARNESS_SCREEN_TEXT=$2
expected=$3
dismiss=$4
start=$5
final_key=${6:-}
name=$(basename "$exe")
fail() { echo "$*" >&2; exit 1; }
case $start in
    console | detached-system | detached-null | detached-invalid | detached-nul) output=console ;;
    file | detached-file) output=file ;;
    *) fail "unknown way to start: $start" ;;
esac

harness_start
trap harness_stop EXIT
out=$HARNESS_DIR/out.txt
windows_path() { winepath -w "$1" 2> /dev/null; }
case $start in
    console) harness_run "$exe" ;;
    file)
        : > "$out"
        harness_run_command "$(windows_path "$exe") > $(windows_path "$out")"
        ;;
    detached-file)
        : > "$out"
        harness_run "$DETACHED_START" file "$(windows_path "$exe")" "$(windows_path "$out")"
        ;;
    detached-*) harness_run "$DETACHED_START" "${start#detached-}" "$(windows_path "$exe")" ;;
esac

# The notice comes up first, alone: no console of the tool's, no output yet.
# Started in a console, the tool gives it up before the notice, but the
# console's host (conhost.exe, running when the notice is up) may take its
# window down, or even map it first, a little after the notice is up: the
# host must be gone within the deadline. Started detached, the tool has no
# console; its launcher's stays. No console window of another host may come
# up meanwhile.
box=$(harness_window '^Orbel$') || exit 1
if [[ $output == console ]]; then
    hosts=$(harness_conhosts)
    given_up=
    [[ $start == console ]] && given_up=$hosts
    for ((i = 0; ; i++)); do
        consoles=$(harness_search "$name\$") || exit 1
        for id in $consoles; do
            pid=$(xdotool getwindowpid "$id" 2> /dev/null) || continue
            grep -qx -- "$pid" <<< "$hosts" ||
                fail "a new console window is up together with the notice: $id of process $pid"
        done
        [[ -z $consoles && -z $(harness_conhosts | grep -xF -- "$given_up") ]] && break
        if ((i >= HARNESS_TIMEOUT * 10)); then
            harness_search '' | while read -r id; do echo "  $id $(xdotool getwindowname "$id" 2> /dev/null)"; done >&2
            fail "a console window is up together with the notice"
        fi
        sleep 0.1
    done
fi
[[ $output == file && -s $out ]] && fail "the tool printed before the notice was dismissed"
case $dismiss in
    return) harness_press "$box" Return || exit 1 ;;
    escape) harness_press "$box" Escape || exit 1 ;;
    close) harness_click_close "$box" || exit 1 ;;
    *) fail "unknown way to dismiss: $dismiss" ;;
esac

# Then a new console window, in which the dialogue runs.
console=$(harness_window "$name\$") || exit 1
shown() {
    if [[ $output == file ]]; then tr -d '\r' < "$out"; else harness_screen "$name"; fi
}
wait_shown() {
    local i
    for ((i = 0; i < HARNESS_TIMEOUT * 5; i++)); do
        shown | grep -qF -- "$1" && return 0
        sleep 0.2
    done
    fail "never shown: '$1'"
}
# The console's text has trailing blanks cut, so the prompts stand without theirs.
prompts=("Input x (dec):" "Input x length (dec):" "Input result length (dec):" "Input p(0):")
answers=(27 6 5 0.6)
for i in 0 1 2 3; do
    # Output to a file is written in blocks, not at each prompt: the answers
    # are typed ahead into the console there.
    [[ $output == console ]] && wait_shown "${prompts[i]}"
    harness_type "$console" "${answers[i]}"
    harness_key "$console" Return
done
wait_shown "01001"
if [[ $(shown) != "$(cat "$expected")" ]]; then
    echo "shown at the end:" >&2
    shown >&2
    diff <(shown) "$expected" >&2
    exit 1
fi
# A file holds the text byte for byte, each line end CR LF.
if [[ $output == file ]] && ! cmp -s "$out" <(perl -pe 's/\n/\r\n/' "$expected"); then
    echo "the file differs from $expected with CR LF line ends:" >&2
    od -c "$out" | tail -n 5 >&2
    exit 1
fi
harness_wait_exit 2 && fail "the tool ended before the key, exit status $HARNESS_STATUS"
if [[ -n $final_key ]]; then
    harness_key "$console" Shift_L Control_L Caps_Lock Caps_Lock
    harness_wait_exit 2 && fail "a modifier or lock key alone ended the wait, exit status $HARNESS_STATUS"
fi
harness_key "$console" "${final_key:-q}"
harness_wait_exit || fail "the tool did not end after the key"
[[ $HARNESS_STATUS == 0 ]] || fail "exit status $HARNESS_STATUS, expected 0"
echo "started as $start, notice dismissed by $dismiss, dialogue in a new console, output to the $output: as expected"
