#!/bin/bash
# check_table.sh ORBEL_CHECK_EXE WORK
# Under wine: orbel-check.exe reads a table with the decimal comma from a
# file, in CR LF as Windows editors write it, and reports the first mistake
# with status 1.
set -euo pipefail
check=$1
work=$2
mkdir -p "$work"
printf '27 6 3 0,6\r\n1 0 0 0,6\r\n2 0 0 0,36\r\n3 1 0,216 0,144\r\n' > "$work/table.txt"
expected='Answers: x = 27, x length = 6, result length = 3, p(0) = 0,6; F = 27/2^6 = 0.421875
Note: orbel itself reads p(0) with a point only: type 0.6 there, as 0,6 reads as 0.
Step 1: right
Step 2: a mistake in the symbol: from your row above, low 0 and width 0.6, the boundary is low + width x p(0) = 0 + 0.6 x 0,6 = 0.36; F = 0.421875 lies above it, so the symbol is 1
Step 3: follows through: it is what the rule makes from your row above, low 0 and width 0.36 (orbel shows symbol 0, low 0.360, width 0.144)
Summary: 1 of 3 rows right, 1 following through; 1 mistake, the first at step 2 (the symbol).'
set +e
got=$(cd "$work" && WINEDEBUG=-all env -u DISPLAY timeout 120 wine "$check" table.txt 2> /dev/null)
status=$?
set -e
got=$(printf '%s' "$got" | tr -d '\r')
[[ $status -eq 1 ]] || { echo "status $status, not 1"; exit 1; }
[[ $got == "$expected" ]] || { echo "orbel-check.exe printed:"; echo "$got"; exit 1; }
echo "orbel-check.exe reports the table's first mistake"
