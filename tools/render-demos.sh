#!/usr/bin/env bash
# Renders the built-in demo progression with a few factory presets, so a new user can hear
# Nuvel straight after installing it.
set -euo pipefail

build_dir=${1:-build}
demo_dir="$build_dir/demo"
mkdir -p "$demo_dir"

for preset in 1 6 9; do
    "$build_dir/nuvel-render" --preset "$preset" --output "$demo_dir/preset-$preset.wav" --quiet
done

echo "  Demos:      $(cd "$demo_dir" && pwd)/"
