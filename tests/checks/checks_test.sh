#!/usr/bin/env bash
# The layer and format checks pass on a clean tree and fail on one upward include, one Qt
# header below the window, or one misformatted line. Usage: checks_test.sh <source-root>
set -euo pipefail
src=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tessaline-checks.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "checks_test: $*"; exit 1; }
expect() {  # expect pass|fail <check> <tree>
    local want=$1 check=$2 tree=$3 out
    if out=$(bash "$src/scripts/$check" "$tree" 2>&1); then
        [ "$want" = pass ] || fail "$check passed on $tree: $out"
    else
        [ "$want" = fail ] || fail "$check failed on $tree: $out"
    fi
    echo "$out"
}
# fails_with <check> <tree> <pattern> <file>: the check fails on the tree with a line that
# matches. Its output is taken whole before it is searched: a reader that stops at its first
# match can cut off the writer of the rest.
fails_with() {
    local out
    out=$(expect fail "$1" "$2") || { echo "$out"; exit 1; }
    grep -q -- "$3" <<<"$out" || fail "no line for $4: $out"
}

# A small tree of the real layout: a header in each folder including those below it.
tree=$work/tree
mkdir -p "$tree"/{platform,partname,cmp,sur,ui}
cp "$src/.clang-format" "$tree/"
printf '#pragma once\n\nint Base();\n' >"$tree/platform/base.h"
printf '#pragma once\n\n#include "platform/base.h"\n' >"$tree/partname/names.h"
printf '#pragma once\n\n#include "partname/names.h"\n' >"$tree/cmp/model.h"
printf '#pragma once\n\n#include "cmp/model.h"\n' >"$tree/sur/surface.h"
printf '#pragma once\n\n#include <QString>\n\n#include "sur/surface.h"\n' >"$tree/ui/window.h"
expect pass check_layers.sh "$tree" >/dev/null
expect pass check_format.sh "$tree" >/dev/null

up=$work/up
cp -r "$tree" "$up"
printf '#include "sur/surface.h"\n' >>"$up/cmp/model.h"
fails_with check_layers.sh "$up" 'cmp/model.h:4:.*above' cmp/model.h

qt=$work/qt
cp -r "$tree" "$qt"
printf '#include <QtCore/QString>\n' >>"$qt/platform/base.h"
fails_with check_layers.sh "$qt" 'platform/base.h:4:.*Qt header' platform/base.h

format=$work/format
cp -r "$tree" "$format"
printf 'int  Base();\n' >>"$format/platform/base.h"
fails_with check_format.sh "$format" 'base.h' base.h

# And the project itself is clean.
expect pass check_layers.sh "$src" >/dev/null
echo "checks_test: both checks pass on clean trees and fail on each fault"
