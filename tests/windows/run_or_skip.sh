#!/bin/sh
# run_or_skip.sh [-t TOOL]... [WHAT CHECK...] -- TEST...
# Runs TEST where every TOOL is a command on the PATH and CHECK (a command
# with its arguments, looking for WHAT) succeeds; otherwise names what is
# missing and exits 77, which CTest reports as a skipped test.
missing=""
while [ "$1" = -t ]; do
    command -v "$2" > /dev/null 2>&1 || missing="$missing $2"
    shift 2
done
if [ "$1" != "--" ]; then
    what=$1
    shift
    check=""
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        check="$check '$1'"
        shift
    done
    eval "$check" > /dev/null 2>&1 || missing="$missing $what"
fi
shift
if [ -n "$missing" ]; then
    echo "skipped: not found on this machine:$missing"
    exit 77
fi
exec "$@"
