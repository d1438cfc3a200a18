#!/bin/sh
# wine_prefix.sh PREFIX [PROBE]
# Makes PREFIX a wine prefix that starts programs, for the tests of one build
# tree. A prefix that no longer starts any (one made before 32-bit wine was
# installed next to 64-bit wine fails every program with "could not load
# kernel32.dll") is made afresh. PROBE is a program of the build tree that,
# started without arguments, says how it is used and exits with 2: where it
# does not, wine cannot run the tree's programs (32-bit programs need 32-bit
# wine beside 64-bit wine). Exit status 0 where the prefix then runs cmd.exe
# and PROBE; 77 where wine is missing or runs no program like PROBE, the
# reason then also in PREFIX.skip, for the tests that need wine to skip.
set -u
prefix=$1
probe=${2:-}
export WINEPREFIX="$prefix" WINEDEBUG=-all
rm -f "$prefix.skip"
skip() {
    echo "skipped: $*" | tee "$prefix.skip"
    exit 77
}
command -v wine > /dev/null 2>&1 || skip "no wine on this machine (Debian: wine)"
starts() { timeout 300 wine cmd /c exit < /dev/null > /dev/null 2>&1; }
runs_probe() {
    [ -z "$probe" ] && return 0
    status=0
    timeout 300 env -u DISPLAY wine "$probe" < /dev/null > /dev/null 2>&1 || status=$?
    [ "$status" -eq 2 ]
}
probe_or_skip() {
    runs_probe ||
        skip "wine runs no program like $(basename "$probe") (32-bit programs need 32-bit wine; Debian: dpkg --add-architecture i386, wine32:i386)"
}

if [ -d "$prefix" ] && starts; then
    probe_or_skip
    echo "wine prefix $prefix: starts programs"
    exit 0
fi
if [ -d "$prefix" ]; then
    # Only a folder that wine made is removed.
    if [ ! -f "$prefix/system.reg" ]; then
        echo "wine prefix $prefix: exists, but is no wine prefix" >&2
        exit 1
    fi
    echo "wine prefix $prefix: starts no program, made afresh"
    wineserver -k > /dev/null 2>&1
    wineserver -w > /dev/null 2>&1
    rm -rf "$prefix"
fi
if ! starts; then
    echo "wine prefix $prefix: wine starts no program in a new prefix" >&2
    exit 1
fi
probe_or_skip
echo "wine prefix $prefix: made"
