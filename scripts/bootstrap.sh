#!/usr/bin/env bash
# Installs, by Debian package name and only when missing, what the build and the tests need.
set -euo pipefail

packages=(
    cmake g++ make ninja-build pkg-config
    qt6-base-dev libgl-dev libqscintilla2-qt6-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev llvm clang-format git
    libx11-dev xvfb xauth xdotool x11-utils imagemagick openbox
    fonts-dejavu-core fonts-liberation
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

echo "bootstrap: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
