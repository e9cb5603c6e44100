# Sourced by the tests that run programs on a virtual X display of their own:
#   source virtual_display.sh NAME TOOL...
# checks that Xvfb and the tools are installed, makes the folder $work for the logs, starts Xvfb
# on a free display and exports DISPLAY. `fail TEXT` says what failed as NAME, shows the logs in
# $work and exits; every process whose id is in `stop_pids` is ended, the last first, when the
# script exits.
display_user=$1
shift

for tool in Xvfb "$@"; do
    if ! command -v "$tool" >/dev/null; then
        echo "$display_user: $tool is not installed"
        exit 1
    fi
done

work=$(mktemp -d)
stop_pids=()
cleanup() {
    local i
    for ((i = ${#stop_pids[@]} - 1; i >= 0; i--)); do
        [ -n "${stop_pids[$i]}" ] && kill "${stop_pids[$i]}" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "$display_user: $*"
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; }
    done
    exit 1
}

# Xvfb picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
stop_pids+=("$xvfb_pid")
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start"
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display"
export DISPLAY=":$(head -n1 "$work/display")"

# A build with the leak checker: leaks of the system's libraries are not the program's.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "${BASH_SOURCE[0]}")/leak_suppressions.txt"
