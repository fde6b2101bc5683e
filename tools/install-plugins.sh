#!/usr/bin/env bash
# Copies the built plug-in bundles to the user's plug-in folders and says where everything went.
set -euo pipefail

build_dir=${1:-build}
nuvel="$build_dir/Nuvel_artefacts/Release"
chords="$build_dir/NuvelChords_artefacts/Release"

mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Nuvel.vst3" "$HOME/.lv2/Nuvel.lv2" "$HOME/.vst3/NuvelChords.vst3" "$HOME/.lv2/NuvelChords.lv2"
cp -R "$nuvel/VST3/Nuvel.vst3" "$chords/VST3/NuvelChords.vst3" "$HOME/.vst3/"
cp -R "$nuvel/LV2/Nuvel.lv2" "$chords/LV2/NuvelChords.lv2" "$HOME/.lv2/"

echo
echo "Nuvel is installed:"
echo "  VST3:       $HOME/.vst3/Nuvel.vst3"
echo "  LV2:        $HOME/.lv2/Nuvel.lv2"
echo "  Standalone: $(cd "$nuvel/Standalone" && pwd)/Nuvel"
echo "Nuvel Chords (the MIDI effect) is installed:"
echo "  VST3:       $HOME/.vst3/NuvelChords.vst3"
echo "  LV2:        $HOME/.lv2/NuvelChords.lv2"
