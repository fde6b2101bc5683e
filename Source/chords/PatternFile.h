#pragma once

// A pattern as a file and in the saved project. The file is small readable JSON that a user may
// write or copy by hand, one step a line:
//
//   { "format": "NuvelPattern", "version": 1, "name": "Offbeats",
//     "rate": "1/8", "swing": 50, "start": "bar",
//     "steps": [ { "rest": true }, { "notes": "chord", "velocity": 110, "gate": 0.4 } ] }
//
// its fields as PatternRecord.h describes them. A file or a project element that is damaged or
// foreign is refused whole, with the reason, and nothing of it is kept. User files live in
// $XDG_DATA_HOME/nuvel/patterns (or ~/.local/share/nuvel/patterns). Message thread only.

#include "chords/PatternRecord.h"

#include <juce_data_structures/juce_data_structures.h>

namespace patternFiles
{
/** The largest file read; 32 steps with every field written are a few kilobytes. */
inline constexpr juce::int64 maxFileBytes = 65536;

/** Where the user's pattern files live. */
juce::File userFolder();

/** The user's pattern files, by name. */
juce::Array<juce::File> userFiles();

/** Reads a pattern file into pattern; a file refused (with the reason) leaves pattern as it was.
    A pattern with no name of its own is named after the file. */
juce::Result read (const juce::File& file, NamedPattern& pattern);

/** Writes a pattern into a file, its folder made if need be. */
juce::Result write (const juce::File& file, const NamedPattern& pattern);

/** The file's text: one field a line, one step a line. */
juce::String fileText (const NamedPattern& pattern);

/** The pattern as an element of the saved project. */
juce::ValueTree toState (const NamedPattern& pattern);

/** A pattern from a project's element; one refused leaves pattern as it was. */
juce::Result fromState (const juce::ValueTree& tree, NamedPattern& pattern);

/** The type of the project's element. */
extern const juce::Identifier stateType;
} // namespace patternFiles
