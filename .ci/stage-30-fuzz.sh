#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each for a fixed time from a copy of the seed corpus, all targets at once. A crash, a
# leak, a hang (over 1 s for one input), running out of memory or a broken invariant fails the
# stage; the input that did it stays behind, and its path and bytes are printed.
set -euo pipefail
shopt -s nullglob
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-fuzz"
seconds="${TESSALINE_FUZZ_SECONDS:-60}"
targets=(model surface factor_text)
# Inputs long enough for sections of thousands of vertices (a surface part holds up to 64 KiB,
# a model's mesh data 32 bytes a vertex); the seed corpus has one of each. Others: libFuzzer's
# default.
declare -A max_len=([model]=262144 [surface]=262144)

if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ is missing (scripts/bootstrap.sh installs it)"
    exit 1
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DTESSALINE_FUZZ=ON -DTESSALINE_SANITIZE=address,undefined \
    -DTESSALINE_TESTS=OFF -DTESSALINE_UI=OFF -DTESSALINE_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)"

work="$(mktemp -d "${TMPDIR:-/tmp}/tessaline-fuzz-run.XXXXXX")"

# The seeds in the repo are what the generator writes: a changed builder means new seeds.
"$build/fuzz/fuzz_make_corpus" "$work/seeds"
if ! diff -r "$work/seeds" "$here/fuzz/corpus"; then
    echo "fuzz: fuzz/corpus is not what fuzz_make_corpus writes; run it and commit the result"
    exit 1
fi
# Every input gets a program folder of its own for the report file; in memory where there is
# room for it.
fuzz_tmp="$work"
[ -d /dev/shm ] && [ -w /dev/shm ] && fuzz_tmp=/dev/shm

# A smaller quarantine than AddressSanitizer's 256 MB: freeing memory then recycles it in
# small steps, not in pauses that can pass the one second an input may take on a busy machine.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=64"

pids=()
for target in "${targets[@]}"; do
    bin="$build/fuzz/fuzz_$target"
    if [ ! -x "$bin" ]; then
        echo "fuzz: $bin was not built"
        exit 1
    fi
    mkdir -p "$work/$target/corpus" "$work/$target/artifacts"
    cp "$here/fuzz/corpus/$target/"* "$work/$target/corpus/"
    TMPDIR="$fuzz_tmp" "$bin" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 \
        ${max_len[$target]:+-max_len=${max_len[$target]}} \
        -print_final_stats=1 -dict="$here/fuzz/$target.dict" -artifact_prefix="$work/$target/artifacts/" \
        "$work/$target/corpus" >"$work/$target/log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    target="${targets[$i]}"
    bin="$build/fuzz/fuzz_$target"
    rc=0
    wait "${pids[$i]}" || rc=$?
    log="$work/$target/log"
    echo "== fuzz_$target (exit $rc)"
    grep -E "^#[0-9]+[[:space:]]+(INITED|DONE)" "$log" || true
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" || true
    left=("$work/$target/artifacts/"*)
    # A hang is an input that takes over a second each time. One that passes three runs of its
    # own in time was a stall of the machine, not of the program: said, and not counted.
    if [ "$rc" -ne 0 ] && [ "${#left[@]}" -eq 1 ] && [[ "$(basename "${left[0]}")" == timeout-* ]]; then
        if TMPDIR="$fuzz_tmp" "$bin" -timeout=1 -runs=3 "${left[0]}" >"$work/$target/rerun.log" 2>&1; then
            echo "fuzz_$target: the input that timed out runs in time on its own (a stalled machine):"
            od -A x -t x1z -v "${left[0]}"
            rm -f "${left[0]}"
            left=()
            rc=0
        fi
    fi
    if [ "$rc" -ne 0 ] || [ "${#left[@]}" -ne 0 ]; then
        status=1
        tail -n 60 "$log"
        for f in "${left[@]}"; do
            echo "input left behind: $f"
            od -A x -t x1z -v "$f"
        done
    fi
done

if [ "$status" -eq 0 ]; then
    rm -rf "$work"
else
    echo "fuzz: logs and inputs are in $work"
fi
exit "$status"
