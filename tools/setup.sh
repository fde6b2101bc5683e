#!/usr/bin/env bash
# Installs the Debian packages the build needs, but only when one of them is missing, so that
# repeated `make` runs stay quick and offline.
set -euo pipefail

packages=(
    g++ cmake pkg-config ninja-build ccache
    juce-modules-source
    libgtest-dev libbenchmark-dev
    fonts-dejavu-core
    xvfb xauth
)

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
