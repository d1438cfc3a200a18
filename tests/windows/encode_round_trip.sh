#!/bin/bash
# encode_round_trip.sh ORBEL_ENCODE_EXE ORBEL_EXE COUNT
# Under wine: for COUNT random messages and p(0) values, the answers of
# orbel-encode.exe --answers piped into orbel.exe give orbel's bits line
# equal to the message. Messages past 31 bits (status 3) are left out, and
# at least half must have made the trip.
set -euo pipefail
encode=$1
tool=$2
count=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all
tripped=0
while read -r message p0; do
    set +e
    answers=$(env -u DISPLAY timeout 120 wine "$encode" --answers "$message" "$p0" 2> /dev/null)
    status=$?
    set -e
    if [[ $status -eq 3 ]]; then
        continue
    fi
    [[ $status -eq 0 ]] || { echo "orbel-encode.exe $message $p0: status $status"; exit 1; }
    # A run that wine itself did not bring to its end (a status other than
    # 0, which orbel gives a whole run) is run once more, and said; a wrong
    # bits line is never given a second chance.
    for attempt in 1 2; do
        set +e
        printf '%s' "$answers" | env -u DISPLAY timeout 120 wine "$tool" > "$work/out" 2> "$work/err"
        status=$?
        set -e
        [[ $status -ne 0 && $attempt -eq 1 ]] || break
        echo "orbel.exe on $message $p0 ended with status $status under wine: run again"
    done
    bits=$(tr -d '\r' < "$work/out" | tail -n 1)
    if [[ $status -ne 0 || $bits != "$message" ]]; then
        echo "orbel-encode.exe --answers $message $p0 | orbel.exe: status $status, bits $bits"
        tail -n 5 "$work/err"
        exit 1
    fi
    tripped=$((tripped + 1))
done < <(awk -v n="$count" 'BEGIN {
    srand(30)
    for (i = 0; i < n; i++) {
        p = i % 4 == 0 ? 0.5 : 0.02 + 0.96 * rand()
        length_ = 1 + int(rand() * 30)
        m = ""
        for (k = 0; k < length_; k++) m = m (rand() < p ? "0" : "1")
        printf "%s %.*g\n", m, 2 + int(rand() * 15), p
    }
}')
echo "$tripped of $count messages made the round trip"
(( tripped * 2 >= count )) || { echo "too few messages fit 31 bits"; exit 1; }
