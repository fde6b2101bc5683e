#pragma once

// A chord set as a file and in the saved project. The file is small readable JSON that a user may
// write or copy by hand:
//
//   { "format": "NuvelChordSet", "version": 1, "name": "A minor colours",
//     "chords": [ { "key": 57, "notes": [ 45, 52, 55, 59, 60 ], "name": "Am9" } ] }
//
// each chord the key (a MIDI note, 60 being middle C) and its notes as voiced, at most eight; a
// chord's "name" is written for the reader and ignored when read, since names come from the
// notes. A file or a project element that is damaged or foreign is refused whole, with the reason,
// and nothing of it is kept. User files live in $XDG_DATA_HOME/nuvel/chord-sets (or
// ~/.local/share/nuvel/chord-sets). Message thread only.

#include "performer/ChordSet.h"

#include <juce_data_structures/juce_data_structures.h>

struct NamedChordSet
{
    juce::String name;
    nuvel::ChordSet chords;
};

namespace chordSetFiles
{
/** The largest file read; a full set of 128 chords of eight notes is far smaller. */
inline constexpr juce::int64 maxFileBytes = 65536;

/** Where the user's chord set files live. */
juce::File userFolder();

/** The user's chord set files, by name. */
juce::Array<juce::File> userFiles();

/** Reads a chord set file into set; a file refused (with the reason) leaves set as it was. A set
    with no name of its own is named after the file. */
juce::Result read (const juce::File& file, NamedChordSet& set);

/** Writes a set into a file, its folder made if need be. */
juce::Result write (const juce::File& file, const NamedChordSet& set);

/** The set as an element of the saved project. */
juce::ValueTree toState (const NamedChordSet& set);

/** A set from a project's element; one refused leaves set as it was. */
juce::Result fromState (const juce::ValueTree& tree, NamedChordSet& set);

/** The type of the project's element. */
extern const juce::Identifier stateType;
} // namespace chordSetFiles
