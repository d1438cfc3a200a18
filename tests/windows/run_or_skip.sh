#!/bin/sh
# run_or_skip.sh WHAT CHECK... -- TEST...
# Runs TEST where CHECK succeeds; otherwise says that WHAT is missing and
# exits 77, which CTest reports as a skipped test.
what=$1
shift
check=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    check="$check '$1'"
    shift
done
shift
if ! eval "$check" > /dev/null 2>&1; then
    echo "skipped: $what not found on this machine"
    exit 77
fi
exec "$@"
