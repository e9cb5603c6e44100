#!/usr/bin/env bash
# The layers (no file includes a header of a folder above its own) and the format of every
# source.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/check_layers.sh" "$here"
bash "$here/scripts/check_format.sh" "$here"
