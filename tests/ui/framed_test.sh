#!/usr/bin/env bash
# Runs a window check on a virtual X display of its own under a real, reparenting window
# manager (openbox), which frames windows only after they are mapped. Every wait is bounded.
# Usage: framed_test.sh CHECK_PROGRAM
set -u
program=$1

source "$(dirname "$0")/virtual_display.sh" framed openbox xprop

# openbox with its default settings, in a home of its own; it is ready once it names itself
# on the root window.
HOME="$work" XDG_CONFIG_HOME="$work/config" openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
stop_pids+=("$wm_pid")
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    kill -0 "$wm_pid" 2>/dev/null || fail "openbox did not start"
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
    fail "openbox did not take the display"

QT_QPA_PLATFORM=xcb timeout 120 "$program" >"$work/check.log" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "the check ended with exit code $rc"
cat "$work/check.log"
