#!/usr/bin/env bash
# Copies the built plug-in bundles to the user's plug-in folders and says where everything went.
set -euo pipefail

build_dir=${1:-build}
artefacts="$build_dir/Nuvel_artefacts/Release"

mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Nuvel.vst3" "$HOME/.lv2/Nuvel.lv2"
cp -R "$artefacts/VST3/Nuvel.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Nuvel.lv2" "$HOME/.lv2/"

echo
echo "Nuvel is installed:"
echo "  VST3:       $HOME/.vst3/Nuvel.vst3"
echo "  LV2:        $HOME/.lv2/Nuvel.lv2"
echo "  Standalone: $(cd "$artefacts/Standalone" && pwd)/Nuvel"
