#pragma once

// Where Nuvel keeps the files a user makes (chord sets, patterns): a folder of its own in the
// user's data folder, $XDG_DATA_HOME or else ~/.local/share, one folder inside it for each kind.

#include <juce_core/juce_core.h>

/** The user's "nuvel" data folder, which need not exist yet. */
juce::File nuvelUserDataFolder();

/** The JSON files of a folder, by name. */
juce::Array<juce::File> jsonFilesIn (const juce::File& folder);
