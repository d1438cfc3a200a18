# Functions for driving a Windows program in real windows: wine on a virtual
# X display of the harness's own (Xvfb), keys sent with xdotool, and console
# text read back with screen_text.exe. Source this file from bash.
#
#   harness_start               starts Xvfb; sets DISPLAY
#   harness_run EXE [ARGS...]   starts EXE under wine in a console window of
#                               its own (wine start /wait); the exit status
#                               lands in $HARNESS_DIR/status
#   harness_run_command LINE    the same for a cmd.exe command line, for
#                               redirections (cmd /c LINE)
#   harness_search TITLE        prints the ids of the windows up now (mapped)
#                               whose title matches TITLE (a regular
#                               expression), one a line
#   harness_window TITLE        waits for such a window; prints its id
#   harness_has_window TITLE    true where such a window is up now
#   harness_up WIN              true where window WIN is up now
#   harness_conhosts            the process ids of the console hosts running
#                               in the wine prefix now
#   harness_activate WIN        clicks the middle of a window's title bar, which
#                               gives it the keyboard
#   harness_click_close WIN     clicks the close button of a window's title
#                               bar, again until the window is gone
#   harness_type WIN TEXT       types TEXT into the window
#   harness_key WIN KEY...      presses keys (xdotool names: Return, Escape, q),
#                               sent to the window as events
#   harness_press WIN KEY       activates WIN, gives it the focus and presses KEY on the
#                               virtual keyboard, again until WIN is gone (a
#                               key sent to a message box as an event closes
#                               it on the press, and wine then repeats the key
#                               it never saw released)
#   harness_screen NAME.exe     the text of the console of process NAME.exe
#   harness_wait_screen NAME.exe TEXT   waits until the console shows TEXT
#   harness_wait_exit [SECONDS] waits for the program; true where it ended,
#                               its exit status then in HARNESS_STATUS
#   harness_stop                ends everything the harness started
# Every wait polls for its condition and gives up after HARNESS_TIMEOUT
# seconds, so a test never hangs; the run itself is stopped after
# HARNESS_RUN_TIMEOUT seconds, longer than all the waits of a test together.

HARNESS_TIMEOUT=${HARNESS_TIMEOUT:-60}
HARNESS_RUN_TIMEOUT=${HARNESS_RUN_TIMEOUT:-900}
HARNESS_HERE=$(dirname "${BASH_SOURCE[0]}")
export WINEDEBUG=-all
# A wine prefix of the harness's own (HARNESS_WINEPREFIX, else the default),
# made afresh where it starts no program, whose wine server is stopped after
# each run: a server kept from a run on an earlier display can leave the
# next run without windows.
export WINEPREFIX=${HARNESS_WINEPREFIX:-${WINEPREFIX:-$HOME/.wine}}

harness_fail() {
    echo "window harness: $*" >&2
    harness_stop
    exit 1
}

harness_start() {
    HARNESS_DIR=$(mktemp -d)
    exec {HARNESS_FD}> "$HARNESS_DIR/displayfd"
    Xvfb -displayfd "$HARNESS_FD" -screen 0 1280x1024x24 -nolisten tcp > "$HARNESS_DIR/xvfb.log" 2>&1 &
    HARNESS_XVFB=$!
    local i
    for ((i = 0; i < 100; i++)); do
        [[ -s $HARNESS_DIR/displayfd ]] && break
        sleep 0.1
    done
    [[ -s $HARNESS_DIR/displayfd ]] || harness_fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$HARNESS_DIR/displayfd")"
    # With no window manager on the display, wine draws the title bars itself,
    # close buttons included.
    sh "$HARNESS_HERE/wine_prefix.sh" "$WINEPREFIX" > /dev/null || harness_fail "no wine prefix that starts programs"
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f > /dev/null 2>&1
}

harness_run() {
    ( timeout "$HARNESS_RUN_TIMEOUT" wine start /wait /unix "$@" > "$HARNESS_DIR/wine.log" 2>&1
      echo $? > "$HARNESS_DIR/status" ) &
    HARNESS_RUN=$!
}

harness_run_command() {
    ( timeout "$HARNESS_RUN_TIMEOUT" wine start /wait cmd /c "$1" > "$HARNESS_DIR/wine.log" 2>&1
      echo $? > "$HARNESS_DIR/status" ) &
    HARNESS_RUN=$!
}

harness_search() {
    # xdotool exits 1 with nothing on standard error where no window matches,
    # and with an X error (BadWindow) where a window is destroyed while it
    # looks at it: such a search is made again, not taken for "no window".
    local ids i
    for ((i = 0; i < 50; i++)); do
        if ids=$(xdotool search --onlyvisible --name "$1" 2> "$HARNESS_DIR/search.err") ||
            [[ ! -s $HARNESS_DIR/search.err ]]; then
            [[ -z $ids ]] || echo "$ids"
            return 0
        fi
        sleep 0.1
    done
    echo "window harness: xdotool search --name '$1' fails again and again: $(< "$HARNESS_DIR/search.err")" >&2
    return 1
}

harness_has_window() {
    local ids
    ids=$(harness_search "$1") || harness_fail "cannot tell whether a window titled '$1' is up"
    [[ -n $ids ]]
}

harness_conhosts() {
    # The console hosts (conhost.exe, one for each console, which owns its
    # window) running in this wine prefix now: their process ids, one a line.
    local pid
    for pid in $(pgrep -f 'conhost\.exe'); do
        { tr '\0' '\n' < "/proc/$pid/environ"; } 2> /dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
    done
}

harness_up() {
    local ids
    ids=$(harness_search '') || harness_fail "cannot tell whether window $1 is up"
    grep -qx -- "$1" <<< "$ids"
}

harness_window() {
    local ids deadline=$((SECONDS + HARNESS_TIMEOUT))
    while :; do
        ids=$(harness_search "$1") || return 1
        if [[ -n $ids ]]; then
            head -n 1 <<< "$ids"
            return 0
        fi
        ((SECONDS < deadline)) || break
        sleep 0.1
    done
    echo "window harness: no window titled '$1' after $HARNESS_TIMEOUT s; the windows up:" >&2
    harness_search '' | while read -r id; do echo "  $id $(xdotool getwindowname "$id" 2> /dev/null)"; done >&2
    return 1
}

harness_click() {
    # Clicks window WIN at X_OFFSET, Y_OFFSET from its top left corner (a
    # negative X_OFFSET counts from its right edge), once the pointer is
    # there and the point belongs to WIN: another window, such as a
    # launcher's console mapped after WIN, may cover it, so WIN is raised
    # first. False where WIN is gone. (xdotool mousemove --sync never
    # returns where the pointer is at the point already: the pointer's place
    # is polled instead.)
    local win=$1 dx=$2 dy=$3 X Y WIDTH HEIGHT SCREEN WINDOW geometry where x y
    local deadline=$((SECONDS + HARNESS_TIMEOUT))
    while :; do
        geometry=$(xdotool getwindowgeometry --shell "$win" 2> /dev/null) || return 1
        eval "$geometry"
        ((dx < 0)) && x=$((X + WIDTH + dx)) || x=$((X + dx))
        y=$((Y + dy))
        xdotool windowraise "$win" mousemove "$x" "$y" 2> /dev/null
        where=$(xdotool getmouselocation --shell 2> /dev/null)
        eval "$where"
        if [[ $X == "$x" && $Y == "$y" && $WINDOW == "$win" ]]; then
            xdotool click 1 2> /dev/null
            return 0
        fi
        if ((SECONDS >= deadline)); then
            echo "window harness: the point $x,$y of window $win never came under the pointer:" $where >&2
            return 1
        fi
        sleep 0.1
    done
}

harness_activate() {
    # A click in the middle of the title bar, as a person gives a window the
    # keyboard: wine does not always give it to a message box by itself
    # (seen with a manifest, after the console the tool was started with
    # was given up). The click alone must leave the window up.
    local X Y WIDTH HEIGHT SCREEN WINDOW geometry
    geometry=$(xdotool getwindowgeometry --shell "$1" 2> /dev/null) || return 1
    eval "$geometry"
    harness_click "$1" $((WIDTH / 2)) 10 || return 1
    sleep 0.5
    harness_up "$1" && return 0
    echo "window harness: a click on the title bar closed the window" >&2
    return 1
}

harness_click_close() {
    # The close button sits at the right end of the title bar. A click
    # before wine takes clicks on the window does nothing: it is clicked
    # again, every two seconds, until the window is gone.
    local i
    for ((i = 0; i < HARNESS_TIMEOUT * 10; i++)); do
        if ((i % 20 == 0)); then
            harness_click "$1" -12 10 || return 0
        fi
        sleep 0.1
        harness_up "$1" || return 0
    done
    echo "window harness: window $1 stayed after clicks on its close button" >&2
    return 1
}

harness_type() {
    xdotool type --window "$1" --delay 20 "$2" 2> /dev/null
}

harness_key() {
    local win=$1
    shift
    xdotool key --window "$win" --delay 50 "$@" 2> /dev/null
}

harness_press() {
    # Until the window is gone, for HARNESS_TIMEOUT seconds: on a loaded
    # machine wine may take its time to give the box the keyboard, so the
    # title bar is clicked again every two seconds. The first click, before
    # any key, shows that a click alone leaves the window up; a window gone
    # after a later one was closed by a key before it.
    local i
    harness_activate "$1" || return 1
    for ((i = 0; i < HARNESS_TIMEOUT * 2; i++)); do
        if ((i > 0 && i % 4 == 0)); then
            harness_activate "$1" 2> /dev/null || return 0
        fi
        xdotool windowfocus --sync "$1" key "$2" 2> /dev/null
        sleep 0.5
        harness_up "$1" || return 0
    done
    echo "window harness: the window stayed after $2" >&2
    return 1
}

harness_screen() {
    wine "$HARNESS_SCREEN_TEXT" "$1" 2> /dev/null | tr -d '\r'
}

harness_wait_screen() {
    local i
    for ((i = 0; i < HARNESS_TIMEOUT * 5; i++)); do
        harness_screen "$1" | grep -qF -- "$2" && return 0
        sleep 0.2
    done
    harness_fail "the console of $1 never showed '$2'"
}

harness_wait_exit() {
    # The run's time limit ends wine with status 124: a timeout of the test,
    # never an end of the program.
    local limit=${1:-$HARNESS_TIMEOUT} deadline
    # SECONDS counts whole seconds: one more, so that the wait is never short.
    deadline=$((SECONDS + limit + 1))
    while [[ ! -s $HARNESS_DIR/status ]]; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
    HARNESS_STATUS=$(< "$HARNESS_DIR/status")
    [[ $HARNESS_STATUS != 124 ]] ||
        harness_fail "timeout: the run was stopped after its time limit of $HARNESS_RUN_TIMEOUT s"
    return 0
}

harness_stop() {
    [[ -n ${HARNESS_RUN:-} ]] && kill "$HARNESS_RUN" 2> /dev/null
    wineserver -k > /dev/null 2>&1
    wineserver -w > /dev/null 2>&1
    [[ -n ${HARNESS_XVFB:-} ]] && kill "$HARNESS_XVFB" 2> /dev/null
    [[ -n ${HARNESS_DIR:-} ]] && rm -rf "$HARNESS_DIR"
    HARNESS_RUN= HARNESS_XVFB= HARNESS_DIR=
}
