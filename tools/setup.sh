#!/usr/bin/env bash
# Installs the Debian packages the build needs, but only when one of them is missing, so that
# repeated `make` runs stay quick and offline.
set -euo pipefail

packages=(
    g++ cmake pkg-config ninja-build ccache
    juce-modules-source
    libgtest-dev libbenchmark-dev liblilv-dev
    fonts-dejavu-core
    xvfb xauth
)

# `setup.sh package`: also what `make package` and the package's test use: the Debian packaging
# tools, the manual page maker, lintian, and an LV2 host's plug-in listing.
if [ "${1:-}" = package ]; then
    packages+=(dpkg-dev help2man lintian lilv-utils)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
