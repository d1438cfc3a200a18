#!/usr/bin/env bash
# The notice in a real message box, under a locale whose ANSI code page wine
# takes for the system's: orbel.exe runs under wine on a virtual display,
# and the text of the box's static control, read back from the window by
# NOTICE_BOX_TEXT_EXE, must be the Russian notice whatever that code page is
# (en_US.UTF-8: Windows-1252, where the Windows-1251 bytes read as the
# system's code page show Latin letters; ru_RU.UTF-8: Windows-1251).
#   real_window_notice.sh ORBEL_EXE NOTICE_BOX_TEXT_EXE LOCALE
# Exit status 77 (skipped) where LOCALE is not installed (Debian: enable it
# in /etc/locale.gen, then run locale-gen).
set -u
here=$(dirname "$0")
source "$here/window_harness.sh"
exe=$1
reader=$2
locale=$3
fail() { echo "$*" >&2; exit 1; }

# locale -a writes "en_US.utf8" for en_US.UTF-8.
wanted=$(tr '[:upper:]' '[:lower:]' <<< "${locale/UTF-8/utf8}")
if ! locale -a | tr '[:upper:]' '[:lower:]' | grep -qxF -- "$wanted"; then
    echo "skipped: the locale $locale is not installed (Debian: enable it in /etc/locale.gen, then run locale-gen)"
    exit 77
fi
export LANG=$locale LC_ALL=$locale

harness_start
trap harness_stop EXIT
harness_run "$exe"
box=$(harness_window '^Orbel$') || exit 1

shown=$HARNESS_DIR/shown.txt
expected=$HARNESS_DIR/expected.txt
wine "$reader" --expected "$(winepath -w "$expected" 2> /dev/null)" > /dev/null 2>&1 ||
    fail "cannot write the notice's expected text"
# The box is up; its controls may come a moment later.
for ((i = 0; ; i++)); do
    wine "$reader" "$(winepath -w "$shown" 2> /dev/null)" > "$HARNESS_DIR/reader.log" 2>&1 && break
    ((i < HARNESS_TIMEOUT * 2)) || fail "the box's text could not be read: $(< "$HARNESS_DIR/reader.log")"
    sleep 0.5
done

first="Внимание, АВТОР НЕ НЕСЕТ НИКАКОЙ ОТВЕТСТВЕННОСТИ за программу и ВСЁ что она делает!"
[[ $(head -n 1 "$shown") == "$first" ]] || fail "under $locale the box's first line reads '$(head -n 1 "$shown")'"
if ! cmp -s "$shown" "$expected"; then
    diff "$shown" "$expected" >&2
    fail "under $locale the box's text differs from the notice"
fi
# The box is still the tool's notice, and dismissing it goes on to the dialogue.
harness_press "$box" Return || exit 1
harness_window "$(basename "$exe")\$" > /dev/null || fail "no console window after the notice"
echo "under $locale the notice box shows the Russian notice"
