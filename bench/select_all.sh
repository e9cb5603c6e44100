#!/usr/bin/env bash
# How long the real program takes over Ctrl+A and over Ctrl+Shift+End in the surface pane that
# holds the report of the limit surface, on a virtual X display, where a selection is offered
# to the other programs as the primary selection. Each key reaches the program as real input
# (xdotool); the time runs until the program answers a request for the selection's formats,
# less the same for a key that does nothing (Shift alone). Prints the median of the runs and
# the spread. TESSALINE_BENCH_SMALL=1 takes the small surface. Every wait is bounded.
# Usage: bench/select_all.sh [BUILD] [RUNS]
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
runs="${2:-7}"
probe="$build/bench/tessaline_selection_probe"

for program in "$build/ui/tessaline" "$build/bench/tessaline_bench_inputs" "$probe"; do
    [ -x "$program" ] || { echo "select_all: $program is not built"; exit 1; }
done

source "$here/tests/ui/virtual_display.sh" select_all xdotool

"$build/bench/tessaline_bench_inputs" "$work" || fail "cannot write the inputs"
# TESSALINE_SELECT_ALL_WRAP runs the program under another, a profiler say.
wrap=(${TESSALINE_SELECT_ALL_WRAP:-})

# A copy of the program in the work folder, so that its "sur.txt" goes there.
cp "$build/ui/tessaline" "$work/tessaline"
(cd "$work" && exec env -u QT_QPA_PLATFORM "${wrap[@]}" ./tessaline) >"$work/app.log" 2>&1 &
stop_pids+=("$!")
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tessaline v1\.0a Beta 6$' | head -n1)
[ -n "$window" ] || fail "no main window"
xdotool windowfocus --sync "$window"

# Window coordinates: the "SUR" tab, the page's "Open..." button, a point in the pane.
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.2
}
click 72 12
click 50 536
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Open$' | head -n1)
[ -n "$dialog" ] || fail "no open dialog"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 0 "$work/ship.sur"
xdotool key Return
for _ in $(seq 300); do
    [ -s "$work/sur.txt" ] && break
    sleep 0.1
done
[ -s "$work/sur.txt" ] || fail "no report after 30 s"
lines=$(wc -l <"$work/sur.txt")

now() { date +%s%N; }
# Sets `elapsed` to the microseconds from now until the program answers, after the keys given;
# empty when no one owns the selection.
answer_after() {
    local start answer
    start=$(now)
    xdotool key --delay 0 --clearmodifiers "$@"
    answer=$("$probe" 30000) || fail "the program did not answer"
    elapsed=""
    [ "$answer" = none ] || elapsed=$(((answer - start) / 1000))
}
# Until the program owns the selection and answers at once: it has done all it was given.
settle() {
    for _ in $(seq 50); do
        answer_after shift
        [ -n "$elapsed" ] && [ "$elapsed" -lt 30000 ] && return
        sleep 0.1
    done
    fail "the program stays busy, or owns no selection"
}

# A caret in the pane and a one-character selection, so that the program owns the selection.
click 400 280
xdotool key --clearmodifiers ctrl+Home shift+Right
settle

measure() {
    local key=$1 times=()
    for _ in $(seq "$runs"); do
        xdotool key --clearmodifiers ctrl+Home shift+Right
        settle
        answer_after shift
        local base=$elapsed
        answer_after "$key"
        [ -n "$elapsed" ] || fail "no selection after $key"
        times+=($((elapsed - base)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v key="$key" -v n="$runs" '
        { t[NR] = $1 / 1000 }
        END { printf "%-16s median %7.1f ms   min %7.1f   max %7.1f   (%d runs)\n",
                     key, t[int((n + 1) / 2)], t[1], t[n], n }'
}

echo "surface pane of $lines lines on $DISPLAY"
measure ctrl+a
measure ctrl+shift+End
