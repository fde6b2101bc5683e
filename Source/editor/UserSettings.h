#pragma once

// The editor's settings of the user's own, kept for every window of both plug-ins in one small
// JSON file, settings.json in the user's config folder ($XDG_CONFIG_HOME/nuvel, else
// ~/.config/nuvel):
//
//   { "zoom": 150 }
//
// the zoom new windows open at, in percent. A file that is missing, damaged or foreign is ignored
// and the editor keeps its own defaults; writing keeps what else the file holds and replaces the
// file whole, so that a write cut short never leaves a damaged one. Message thread only.

#include <juce_core/juce_core.h>

#include <optional>

namespace nuvel::editor::userSettings
{
/** The largest file read; the settings take a few bytes. */
inline constexpr juce::int64 maxFileBytes = 65536;

juce::File file();

/** The zoom the user chose last, in percent, when the file holds a whole number for it. */
std::optional<int> readZoom();

/** Keeps the zoom for new windows; the folder is made if need be. */
juce::Result writeZoom (int percent);
} // namespace nuvel::editor::userSettings
