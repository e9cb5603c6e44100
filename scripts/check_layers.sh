#!/usr/bin/env bash
# Fails when a file includes a header of a folder above its own. The folders, lowest first:
# platform, partname, cmp, sur, ui; each may include its own headers and those below it, and
# nothing below ui/ includes a Qt header. tests/, bench/ and fuzz/ may include anything.
# Usage: scripts/check_layers.sh [source-root]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
layers=(platform partname cmp sur ui)

status=0
# Prints each hit of `pattern` in the files of `dir` with `why`; a hit fails the check.
check() {
    local dir=$1 pattern=$2 why=$3 hits
    hits=$(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "$root/$dir" || true)
    [ -n "$hits" ] || return 0
    while IFS= read -r hit; do
        echo "layers: ${hit#"$root"/}: $dir/ $why"
    done <<<"$hits"
    status=1
}
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
for ((i = 0; i < ${#layers[@]} - 1; i++)); do
    dir=${layers[i]}
    [ -d "$root/$dir" ] || continue
    above=$(IFS='|'; echo "${layers[*]:i+1}")
    check "$dir" "$include[\"<]($above)/" "includes a header of a folder above it"
    check "$dir" "$include<(Q[A-Za-z0-9]*|Qt[A-Za-z]*/.*|Qsci/.*)>" "includes a Qt header"
done
[ "$status" -eq 0 ] && echo "layers: every include points down"
exit "$status"
