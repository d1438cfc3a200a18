#!/usr/bin/env bash
# Real failures of the Windows executable's redirected streams, under wine:
#   windows_stream_faults.sh TOOL CASE
# CASE: full-disk      standard output to a file on a full disk (a tmpfs of
#                      64 KiB mounted for the test; skipped, status 77, where
#                      mounting is not allowed)
#       read-only      standard output a descriptor open for reading only
#       closed-pipe    standard output a pipe whose reader left after 100
#                      bytes
#       folder         standard input a folder: the answers cannot be read
# A clean run comes first, for comparison. Each faulty run asks for 2,147,483,647
# steps: one that goes on decoding after the failure ends by its timeout.
# Checked: the exit status, standard error exactly (CR LF line end), and the
# bytes kept where the output went against a clean run's first ones.
set -u
tool=$1
case=$2
export WINEDEBUG=-all
work=$(mktemp -d)
mounted=""
cleanup() {
    [[ -n $mounted ]] && umount "$mounted"
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
# No display: the notice cannot be shown, and the run goes on without it.
run() { env -u DISPLAY timeout 20 wine "$tool" "$@"; }

printf '1073741823 30 2147483647 1e-7\n' > "$work/endless"
printf '1073741823 30 5000 1e-7\n' > "$work/answers"
run < "$work/answers" > "$work/clean" 2> "$work/clean.err"
status=$?
[[ $status == 0 ]] || fail "a clean run: exit status $status, expected 0"
[[ ! -s $work/clean.err ]] || fail "a clean run wrote to standard error: $(cat "$work/clean.err")"
(($(stat -c %s "$work/clean") > 65536)) || fail "a clean run printed too little to compare with"

# check NAME STATUS EXPECTED_STATUS ERR_FILE EXPECTED_ERR KEPT_FILE KEPT_SIZE
check() {
    local name=$1 status=$2 expected=$3 err=$4 line=$5 kept=$6 size=$7 before=$failures
    [[ $status == 124 ]] && fail "$name: the run went on after the failure"
    [[ $status == "$expected" ]] || fail "$name: exit status $status, expected $expected"
    [[ $(cat "$err") == "$line" ]] || fail "$name: standard error '$(cat "$err")', expected '$line'"
    if [[ -n $kept ]]; then
        [[ $(stat -c %s "$kept") == "$size" ]] || fail "$name: $(stat -c %s "$kept") bytes kept, expected $size"
        cmp -s -n "$size" "$kept" "$work/clean" || fail "$name: the bytes kept differ from a clean run's"
    fi
    ((failures == before)) && echo "$name: as expected"
}

case $case in
full-disk)
    mkdir "$work/full"
    if ! mount -t tmpfs -o size=64k tmpfs "$work/full" 2> /dev/null; then
        echo "skipped: mounting a 64 KiB tmpfs for a full disk is not allowed here"
        exit 77
    fi
    mounted=$work/full
    run < "$work/endless" > "$work/full/out" 2> "$work/full.err"
    check "a file on a full disk" $? 1 "$work/full.err" $'orbel: cannot write the output: Disk full\r' \
        "$work/full/out" 65536
    ;;
read-only)
    # Wine gives a descriptor open for reading only no handle to write to.
    : > "$work/readonly"
    run < "$work/endless" 1< "$work/readonly" 2> "$work/readonly.err"
    check "a descriptor open for reading only" $? 1 "$work/readonly.err" \
        $'orbel: cannot write the output: Invalid handle\r' "$work/readonly" 0
    ;;
closed-pipe)
    run < "$work/endless" 2> "$work/pipe.err" | head -c 100 > "$work/pipe.kept"
    check "a pipe whose reader left" "${PIPESTATUS[0]}" 1 "$work/pipe.err" "" "$work/pipe.kept" 100
    ;;
folder)
    # The banner and the first prompt, then no trace of answers never given.
    mkdir "$work/answers-folder"
    run < "$work/answers-folder" > "$work/folder.out" 2> "$work/folder.err"
    check "the answers from a folder" $? 1 "$work/folder.err" \
        $'orbel: cannot read the answers: Invalid function\r' "$work/folder.out" 54
    ;;
*)
    echo "unknown case: $case" >&2
    exit 2
    ;;
esac
((failures == 0))
