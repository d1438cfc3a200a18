#!/bin/sh
# Runs the tool on one recorded dialogue and compares what it prints, byte for
# byte, with the recording.
#   run_transcript.sh TOOL CASE [posix|windows]
# CASE is the path of a transcript without its ending: CASE.in is fed to
# standard input, CASE.out is the expected standard output (LF line ends).
# posix:   the tool runs in a session of its own, with no controlling
#          terminal, so its key wait has no keyboard and returns at once.
# windows: the tool is a Windows executable run under wine; every line end
#          must be CR LF, and the text with LF line ends must match.
set -eu
tool=$1
case=$2
mode=${3:-posix}
got=$(mktemp)
trap 'rm -f "$got" "$got.lf"' EXIT

status=0
if [ "$mode" = windows ]; then
    # No display: the notice cannot be shown, and the run goes on without it.
    env -u DISPLAY WINEDEBUG=-all timeout 120 wine "$tool" < "$case.in" > "$got" 2>/dev/null || status=$?
    lf=$(tr -cd '\n' < "$got" | wc -c)
    cr=$(tr -cd '\r' < "$got" | wc -c)
    crlf=$(grep -c "$(printf '\r')\$" "$got" || true)
    if [ "$lf" -ne "$cr" ] || [ "$lf" -ne "$crlf" ]; then
        echo "line ends are not all CR LF: $lf LF, $cr CR, $crlf CR LF" >&2
        exit 1
    fi
    tr -d '\r' < "$got" > "$got.lf"
    mv "$got.lf" "$got"
else
    timeout 60 setsid -w "$tool" < "$case.in" > "$got" || status=$?
fi
if [ "$status" -ne 0 ]; then
    echo "exit status $status, expected 0" >&2
    exit 1
fi
if ! cmp -s "$got" "$case.out"; then
    echo "output differs from $case.out:" >&2
    diff "$case.out" "$got" >&2 || true
    exit 1
fi
