#!/usr/bin/env bash
# Runs every benchmark once on small inputs, so that they keep building and working, and fails
# when an operation's result differs from its floor's. No timing is checked here.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BENCH_BUILD:-$here/build}"

# The test command configured this folder with the benchmarks on; build them if it did not.
if [ ! -f "$build/CMakeCache.txt" ] || ! grep -q "^TESSALINE_BENCH:BOOL=ON" "$build/CMakeCache.txt"; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALINE_BENCH=ON
fi
cmake --build "$build" --parallel "$(nproc)"

export TESSALINE_BENCH_SMALL=1 QT_QPA_PLATFORM=offscreen
ran=0
for bench in "$build"/bench/tessaline_bench "$build"/bench/tessaline_window_bench; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    "$bench" --benchmark_min_time=0.001 --benchmark_color=false
    ran=$((ran + 1))
done
if [ "$ran" -eq 0 ]; then
    echo "no benchmark was built in $build/bench" >&2
    exit 1
fi

# Selecting in the real program's surface pane on a virtual X display, once, on the small surface.
if [ -x "$build/bench/tessaline_selection_probe" ]; then
    echo "== select_all.sh"
    bash "$here/bench/select_all.sh" "$build" 1
fi
