#!/usr/bin/env bash
# Every test again, built with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
# Any report fails the stage, also one from a program that a test starts and whose exit code
# it does not look at: reports go to log files, and any log file is a failure.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-asan"
jobs="$(nproc)"

if command -v clang++ >/dev/null; then
    cxx=clang++
else
    cxx=g++
fi

# -O1 keeps the build quick and the stack traces readable; the benchmarks, whose floors mean
# nothing under the sanitizers, stay out.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="-O1" -DTESSALINE_WERROR=ON -DTESSALINE_BENCH=OFF \
    -DTESSALINE_SANITIZE=address,undefined
cmake --build "$build" --parallel "$jobs"

logs="$(mktemp -d "${TMPDIR:-/tmp}/tessaline-sanitize.XXXXXX")"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$logs/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$logs/ubsan"
# No leak is suppressed here; the smoke test adds its own suppressions for leaks inside the
# system's libraries (D-Bus, fontconfig) of a program started on a real X display.
export LSAN_OPTIONS="print_suppressions=0"

status=0
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --parallel "$jobs" ||
    status=$?

if compgen -G "$logs/*" >/dev/null; then
    echo "sanitizer reports:"
    for f in "$logs"/*; do
        echo "--- $f"
        cat "$f"
    done
    status=1
fi
rm -rf "$logs"
exit "$status"
