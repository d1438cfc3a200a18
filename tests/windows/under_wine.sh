#!/bin/sh
# under_wine.sh TEST...
# Runs TEST, a test that runs a program of this build tree under wine, where
# wine is there and the fixture test windows.wine_prefix left no reason to
# skip in $WINEPREFIX.skip (wine starts no program built for this tree's
# processor); otherwise prints the reason and exits 77, which CTest reports
# as a skipped test. The fixture runs wine once for every such test.
if ! command -v wine > /dev/null 2>&1; then
    echo "skipped: no wine on this machine (Debian: wine)"
    exit 77
fi
if [ -f "$WINEPREFIX.skip" ]; then
    cat "$WINEPREFIX.skip"
    exit 77
fi
exec "$@"
