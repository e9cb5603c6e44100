#!/usr/bin/env bash
# Fails when a C++ source differs from what clang-format makes of it with .clang-format.
# Usage: scripts/check_format.sh [source-root]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
[ "${#files[@]}" -gt 0 ] || { echo "format: no sources under $root"; exit 1; }
if clang-format --style=file --dry-run --Werror "${files[@]}"; then
    echo "format: ${#files[@]} sources as .clang-format has them"
else
    echo "format: run clang-format -i on the files above"
    exit 1
fi
