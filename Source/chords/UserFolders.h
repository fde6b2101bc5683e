#pragma once

// Where the user's own files go, by the base directory rules of the free desktops: the folder an
// environment variable names when it holds an absolute path, else the usual one in the home
// folder. Nuvel keeps the files a user makes (chord sets, patterns, progressions) in the data
// folder, the takes it drags in the cache folder and its settings in the config folder, each
// under a folder "nuvel" of its own.

#include <juce_core/juce_core.h>

namespace userFolders
{
/** $variable when that is an absolute path (a relative one is invalid and ignored), else the
    folder inHome of the home folder: ("XDG_CONFIG_HOME", ".config") is ~/.config when unset. */
juce::File baseFolder (const char* variable, const char* inHome);

/** The user's "nuvel" data folder, which need not exist yet; each kind of file has a folder in it. */
juce::File nuvelDataFolder();

/** The JSON files of a folder, by name. */
juce::Array<juce::File> jsonFilesIn (const juce::File& folder);
} // namespace userFolders
