#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the real program on a virtual X server under a real window manager, openbox, and checks
# what the window manager is told and does: the course window and the error boxes name their
# owner in WM_TRANSIENT_FOR and are modal (_NET_WM_STATE_MODAL); activating, clicking or raising
# the main window while the course window is open leaves the course window above it in the
# stacking order (_NET_CLIENT_LIST_STACKING); the main window and, at its first showing, the
# course window stand centred on the desktop with their frames; the course window, whose caption
# is empty, has an empty name (_NET_WM_NAME and WM_NAME), not the program's; «Выход» ends the
# program with 0.
# Usage: openbox-test.sh PROGRAM SAMPLE_FOLDER
set -u

if [[ $# -ne 2 ]]; then
    echo "usage: $0 PROGRAM SAMPLE_FOLDER" >&2
    exit 2
fi
program=$(realpath -- "$1")
sample=$(realpath -- "$2")
main_title="Обучаяющая программа"
box_title=$(basename -- "$program")
box_title=${box_title%%.*}
screen_width=1280
screen_height=1024
# One wait for one thing to appear or change, in seconds.
step_seconds=20
# The client areas of the two windows.
main_size=550x450
course_size=659x474

failures=0
checks=0
fail() {
    failures=$((failures + 1))
    checks=$((checks + 1))
    echo "FAILED: $*"
}
pass() {
    checks=$((checks + 1))
    echo "ok: $*"
}
# check DESCRIPTION COMMAND...: counts the check as passed when the command succeeds.
check() {
    local description=$1
    shift
    if "$@"; then
        pass "$description"
    else
        fail "$description"
    fi
}
not() {
    ! "$@"
}
equals() {
    [[ "$1" == "$2" ]] || { echo "  expected '$1', found '$2'"; return 1; }
}
die() {
    echo "ERROR: $*"
    exit 1
}

for tool in Xvfb openbox xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || die "$tool is missing: install xvfb, openbox, xdotool and x11-utils"
done
[[ -x "$program" ]] || die "the program $program is not an executable file"
[[ -f "$sample/Zyx_vopr.txt" ]] || die "the sample folder $sample holds no Zyx_vopr.txt"

scratch=$(mktemp -d) || die "cannot make a temporary folder"
server_pid=""
wm_pid=""
program_pid=""
# Every process the test starts is ended by its id, the program first, whatever happens.
cleanup() {
    local pid
    for pid in $program_pid $wm_pid $server_pid; do
        kill -TERM "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf -- "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The X server picks a free display number itself and writes it to the test.
Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp -noreset \
    3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
server_pid=$!
for ((t = 0; t < 10 * step_seconds; t++)); do
    [[ -s "$scratch/display" ]] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
[[ -s "$scratch/display" ]] || { cat "$scratch/xvfb.log"; die "the X server did not start"; }
export DISPLAY=":$(head -n 1 "$scratch/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 -- "$XDG_RUNTIME_DIR"
# No configuration of the user's reaches the window manager or the program.
export XDG_CONFIG_HOME=$scratch/config
mkdir -- "$XDG_CONFIG_HOME"
echo "X server on $DISPLAY (pid $server_pid)"

# The time in hundredths of a second, for deadlines.
now() {
    local t=${EPOCHREALTIME/./}
    echo $((t / 10000))
}
# Waits until the command succeeds, boundedly; fails with the description otherwise.
wait_for() {
    local description=$1 deadline
    shift
    deadline=$(($(now) + step_seconds * 100))
    while (($(now) < deadline)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@" && return 0
    fail "timed out after $step_seconds s waiting for $description"
    return 1
}

# The window manager, with a configuration of its own so that none of the user's applies.
cp /etc/xdg/openbox/rc.xml "$scratch/rc.xml" 2>/dev/null || true
openbox_args=(--sm-disable)
[[ -f "$scratch/rc.xml" ]] && openbox_args+=(--config-file "$scratch/rc.xml")
openbox "${openbox_args[@]}" >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}
wait_for "openbox to manage the screen" wm_running || die "openbox did not start"
echo "openbox running (pid $wm_pid)"

cp -r -- "$sample" "$scratch/folder"
(cd "$scratch/folder" && exec env QT_QPA_PLATFORM=xcb "$program") >"$scratch/program.log" 2>&1 &
program_pid=$!
echo "program started (pid $program_pid)"

# Window ids are compared as numbers, whichever way a tool prints them.
number() {
    printf '%d' "$1"
}
# The windows that the window manager manages, bottom to top, as decimal numbers.
stacking() {
    local id
    for id in $(xprop -root -notype _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ','); do
        number "$id"
        echo
    done
}
pid_of() {
    xprop -id "$1" -notype _NET_WM_PID 2>/dev/null | sed -n 's/^_NET_WM_PID = //p'
}
name_of() {
    xprop -id "$1" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}
# The window's names as xprop prints them, _NET_WM_NAME's line and WM_NAME's, or "not set".
names_of() {
    xprop -id "$1" _NET_WM_NAME WM_NAME 2>/dev/null | tr '\n' ';'
}
mapped() {
    xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"
}
size_of() {
    xwininfo -id "$1" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}
# The program's first managed, mapped window with the given title whose client area has (with
# "=SIZE") or has not (with "!SIZE") the given size.
find_window() {
    local title=$1 size=$2 id
    for id in $(stacking); do
        [[ "$(pid_of "$id")" == "$program_pid" ]] || continue
        mapped "$id" || continue
        [[ "$(name_of "$id")" == "$title" ]] || continue
        case $size in
            =*) [[ "$(size_of "$id")" == "${size#=}" ]] || continue ;;
            !*) [[ "$(size_of "$id")" != "${size#!}" ]] || continue ;;
        esac
        echo "$id"
        return 0
    done
    return 1
}
program_running() {
    kill -0 "$program_pid" 2>/dev/null || die "the program ended early: $(cat "$scratch/program.log")"
}
# Sets the variable named by $1 to the window found by find_window with $2 and $3, once there is one.
await_window() {
    local variable=$1 title=$2 size=$3 description=$4 deadline found
    deadline=$(($(now) + step_seconds * 100))
    while (($(now) < deadline)); do
        program_running
        found=$(find_window "$title" "$size") && { printf -v "$variable" '%s' "$found"; return 0; }
        sleep 0.1
    done
    fail "timed out after $step_seconds s waiting for $description"
    return 1
}
gone() {
    ! mapped "$1"
}
transient_for() {
    local id
    id=$(xprop -id "$1" -notype WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# //p')
    [[ -n "$id" ]] && number "$id"
}
has_type() {
    xprop -id "$1" -notype _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "$2"
}
has_action() {
    xprop -id "$1" -notype _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep -q "$2\b"
}
has_state() {
    xprop -id "$1" -notype _NET_WM_STATE 2>/dev/null | grep -q "$2"
}
active_window() {
    xdotool getactivewindow 2>/dev/null
}
is_active() {
    [[ "$(active_window)" == "$1" ]]
}
# Whether window $1 lies above window $2 in the stacking order.
above() {
    local list upper lower
    list=$(stacking)
    upper=$(grep -nxF "$1" <<<"$list" | cut -d: -f1)
    lower=$(grep -nxF "$2" <<<"$list" | cut -d: -f1)
    [[ -n "$upper" && -n "$lower" && $upper -gt $lower ]]
}
# Clicks at a point of a window's client area.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}
# The position of a window's client area on the screen, as "X,Y".
position_of() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x "," y }'
}
# Checks that the window stands centred on the screen. The program centres the whole window,
# frame and all, where the window system has told it the frame's size; before a window's first
# showing the window manager has not framed it yet, so there the client area is centred. Either
# is accepted, and which one held is said.
check_centred() {
    local id=$1 what=$2 x y width height extents left right top bottom
    IFS=, read -r x y <<<"$(position_of "$id")"
    IFS=x read -r width height <<<"$(size_of "$id")"
    extents=$(xprop -id "$id" -notype _NET_FRAME_EXTENTS | sed -n 's/^_NET_FRAME_EXTENTS = //p' | tr -d ',')
    read -r left right top bottom <<<"$extents"
    if [[ -z "$bottom" ]]; then
        fail "$what has no _NET_FRAME_EXTENTS"
        return
    fi
    local frame_x=$(((screen_width - width - left - right) / 2)) frame_y=$(((screen_height - height - top - bottom) / 2))
    local client_x=$(((screen_width - width) / 2)) client_y=$(((screen_height - height) / 2))
    if ((x - left == frame_x && y - top == frame_y)); then
        pass "$what stands centred with its frame"
    elif ((x == client_x && y == client_y)); then
        pass "$what stands with its client area centred (its frame was not known yet)"
    else
        fail "$what stands at $x,$y: neither its frame (at $frame_x,$frame_y) nor its client area" \
            "(at $client_x,$client_y) is centred"
    fi
}
# Checks what the window manager knows of a window that belongs to an owner.
check_owned() {
    local id=$1 owner=$2 what=$3 owner_name=$4 found
    found=$(transient_for "$id")
    if [[ "$found" == "$owner" ]]; then
        pass "$what has WM_TRANSIENT_FOR $owner_name"
    else
        fail "$what has WM_TRANSIENT_FOR '${found:-none}', not $owner_name ($owner)"
    fi
    wait_for "$what to be in the state _NET_WM_STATE_MODAL" has_state "$id" _NET_WM_STATE_MODAL &&
        pass "$what is modal (_NET_WM_STATE_MODAL)"
}
# Waits until the window manager has handled every request and event that came before: it is
# asked to change the number of desktops, which it does in turn and shows on the root window,
# and the number is then set back the same way.
wm_caught_up() {
    local count
    count=$(xdotool get_num_desktops) || return 1
    xdotool set_num_desktops $((count + 1))
    wait_for "the window manager to catch up" desktops_are $((count + 1)) || return 1
    xdotool set_num_desktops "$count"
    wait_for "the window manager to catch up" desktops_are "$count"
}
desktops_are() {
    [[ "$(xdotool get_num_desktops 2>/dev/null)" == "$1" ]]
}
# After a user's step: the window manager has handled it, the program has answered it (the owned
# window is given the focus back, as the program does when its owner is brought forward), and
# the window manager has handled what the program asked for in turn.
settled_with_active() {
    local id=$1 what=$2
    wm_caught_up
    wait_for "$what to be active again" is_active "$id"
    wm_caught_up
}
# Tries each way a user brings the main window forward and checks that the window stays above it.
check_stays_above() {
    local id=$1 main=$2 what=$3
    above "$id" "$main" && pass "$what is above the main window" || fail "$what is not above the main window"
    click "$main" 100 300
    settled_with_active "$id" "$what"
    above "$id" "$main" && pass "after a click on the main window, $what is still above it" ||
        fail "a click on the main window raised it over $what"
    xdotool windowactivate "$main" 2>/dev/null
    settled_with_active "$id" "$what"
    above "$id" "$main" && pass "after the main window was activated, $what is still above it" ||
        fail "activating the main window (_NET_ACTIVE_WINDOW) raised it over $what"
    xdotool windowraise "$main"
    settled_with_active "$id" "$what"
    above "$id" "$main" && pass "after the main window was raised, $what is still above it" ||
        fail "raising the main window raised it over $what"
    wait_for "$what to be active again" is_active "$id" && pass "$what has the focus again"
}

# The main window.
await_window main "$main_title" "=$main_size" "the main window «$main_title»" || die "no main window"
check_centred "$main" "the main window"
found=$(transient_for "$main")
[[ -z "$found" ]] && pass "the main window belongs to no other window" ||
    fail "the main window has WM_TRANSIENT_FOR $found"
check "the main window is an ordinary window, no dialog" not has_type "$main" _NET_WM_WINDOW_TYPE_DIALOG

# «Тестирование» opens the course window, which belongs to the main window. Its caption is
# empty, and so is its name: it is known by its size.
click "$main" $((328 + 84)) $((320 + 16))
await_window course "" "=$course_size" "the course window" || die "no course window"
check "the course window's names are empty, not the program's" \
    equals '_NET_WM_NAME(UTF8_STRING) = ;WM_NAME(STRING) = ;' "$(names_of "$course")"
echo "main window $main, course window $course"
check_owned "$course" "$main" "the course window" "the main window"
check "the course window may be minimized" has_action "$course" _NET_WM_ACTION_MINIMIZE
check "the course window may not be maximized" not has_action "$course" _NET_WM_ACTION_MAXIMIZE
check_centred "$course" "the course window at its first showing"
wait_for "the course window to be active" is_active "$course"
check_stays_above "$course" "$main" "the course window"

# Moved and closed with «Назад», it opens again where it was moved to: being owned does not
# let the window manager place it anew.
before_move=$(position_of "$course")
xdotool windowmove "$course" 40 60
moved_away() {
    [[ "$(position_of "$course")" != "$before_move" ]]
}
wait_for "the course window to move" moved_away
wm_caught_up
moved=$(position_of "$course")
click "$course" $((576 + 37)) $((440 + 12))
wait_for "the course window to close" gone "$course"
wait_for "the main window to be active again" is_active "$main" && pass "the main window is active again"
click "$main" $((24 + 88)) $((192 + 16))
if await_window course "" "=$course_size" "the course window, opened again"; then
    check "the course window, opened again, has empty names" \
        equals '_NET_WM_NAME(UTF8_STRING) = ;WM_NAME(STRING) = ;' "$(names_of "$course")"
    check "the course window opens again where it was moved to ($moved)" equals "$moved" "$(position_of "$course")"
    check_owned "$course" "$main" "the course window, opened again" "the main window"
    wait_for "the course window to be active" is_active "$course"
    click "$course" $((576 + 37)) $((440 + 12))
    wait_for "the course window to close" gone "$course"
fi

# Without the question file, the error box of the show handler belongs to the main window.
rm -- "$scratch/folder/Zyx_vopr.txt"
wait_for "the main window to be active" is_active "$main"
click "$main" $((328 + 84)) $((320 + 16))
if await_window box "$box_title" "!$course_size" "the error box «$box_title»"; then
    check_owned "$box" "$main" "the error box of the show handler" "the main window"
    check_stays_above "$box" "$main" "the error box"
    wait_for "the error box to be active" is_active "$box"
    xdotool key Return
    wait_for "the error box to close" gone "$box"
fi
# Then the course window is shown, owned by the main window again.
if await_window course "" "=$course_size" "the course window after the error box"; then
    check_owned "$course" "$main" "the course window, shown after the error box" "the main window"
    wait_for "the course window to be active" is_active "$course"
    # «Назад»: the hide handler cannot close a file that was never opened, and its error box
    # belongs to the course window, which is still on screen.
    click "$course" $((576 + 37)) $((440 + 12))
    if await_window box "$box_title" "!$course_size" "the error box of the hide handler"; then
        check_owned "$box" "$course" "the error box of the hide handler" "the course window"
        check "the error box is above the course window" above "$box" "$course"
        check "the error box is above the main window" above "$box" "$main"
        wait_for "the error box to be active" is_active "$box"
        xdotool key Return
        wait_for "the error box to close" gone "$box"
    fi
    wait_for "the course window to close" gone "$course"
fi

# «Выход» ends the program with status 0.
wait_for "the main window to be active" is_active "$main"
click "$main" $((192 + 88)) $((392 + 16))
for ((t = 0; t < 10 * step_seconds; t++)); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
    fail "the program did not end after «Выход»"
else
    wait "$program_pid"
    status=$?
    program_pid=""
    [[ $status -eq 0 ]] && pass "«Выход» ended the program with status 0" ||
        fail "the program ended with status $status after «Выход»"
fi

if ((failures > 0)); then
    echo "The program printed:"
    cat "$scratch/program.log"
    echo "openbox-test.sh: $failures of $checks checks failed"
    exit 1
fi
echo "openbox-test.sh: all $checks checks hold"
