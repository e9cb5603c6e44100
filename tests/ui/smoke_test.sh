#!/usr/bin/env bash
# Starts the real program on a virtual display of its own, finds its main window by its caption,
# checks where it stands, closes it as the title bar's close button would, and checks that the
# program ends by itself with exit code 0. Every wait is bounded.
# Usage: smoke_test.sh PROGRAM CLOSE_WINDOW
set -u
program=$1
close_window=$2

source "$(dirname "$0")/virtual_display.sh" smoke xdotool

# The real display, not the offscreen one of the other window tests.
env -u QT_QPA_PLATFORM "$program" >"$work/app.log" 2>&1 &
app_pid=$!
stop_pids+=("$app_pid")

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tessaline v1\.0a Beta 6$' | head -n1)
[ -n "$window" ] || fail "no visible window captioned \"Tessaline v1.0a Beta 6\""

geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry"
echo "$geometry" | grep -q "Position: 316,269 " || fail "the window does not stand at 316,269"
echo "$geometry" | grep -q "Geometry: 812x566" || fail "the window is not 812 x 566"

"$close_window" "$window" || fail "could not ask the window to close"

for _ in $(seq 200); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    fail "the program still runs 20 s after its window was closed"
fi
wait "$app_pid"
rc=$?
stop_pids[-1]=""
[ "$rc" -eq 0 ] || fail "exit code $rc, not 0"
echo "smoke: closed, exit code 0"
