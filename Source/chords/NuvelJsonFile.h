#pragma once

// The files of Nuvel's own that a user may read, copy and write by hand (chord sets, patterns):
// one JSON object tagged with the kind's "format" and a "version". Reading checks the text before
// the framework's reader sees it and refuses a file of another kind or version with the reason,
// worded for the kind ("The file is not a Nuvel pattern: ..."). Message thread only.

#include <juce_core/juce_core.h>

struct NuvelJsonKind
{
    const char* formatTag; // "NuvelPattern"
    const char* noun;      // "pattern", as the refusals name the file
    juce::int64 maxBytes;
};

/** The version of every such file this Nuvel reads and writes. */
inline constexpr int nuvelJsonVersion = 1;

/** The file's JSON object, of this kind and version; a file refused, with the reason, leaves
    object alone. */
juce::Result readNuvelJson (const juce::File& file, const NuvelJsonKind& kind, juce::var& object);

/** Writes the text into the file, its folder made if need be. */
juce::Result writeNuvelJson (const juce::File& file, const juce::String& text);

/** Whether a value the JSON reader gave is a whole number from lowest to highest. */
bool isJsonIntegerIn (const juce::var& value, int lowest, int highest);
