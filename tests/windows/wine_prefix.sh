#!/bin/sh
# wine_prefix.sh PREFIX
# Makes PREFIX a wine prefix that starts programs, for the tests of one build
# tree. A prefix that no longer starts any (one made before 32-bit wine was
# installed next to 64-bit wine fails every program with "could not load
# kernel32.dll") is made afresh. Exit status 0 where the prefix then runs
# cmd.exe.
set -u
prefix=$1
export WINEPREFIX="$prefix" WINEDEBUG=-all
starts() { timeout 300 wine cmd /c exit < /dev/null > /dev/null 2>&1; }

if [ -d "$prefix" ] && starts; then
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
echo "wine prefix $prefix: made"
