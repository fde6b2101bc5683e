#pragma once

// A progression as a file and in the saved project. The file is small readable JSON that a user
// may write or copy by hand:
//
//   { "format": "NuvelProgression", "version": 1, "name": "Pop I-V-vi-IV", "tonic": 60,
//     "chords": [ { "notes": [ 48, 64, 67, 72 ], "beats": 4, "name": "C", "degree": "I" },
//                 { "notes": [ 43, 62, 67, 71 ], "beats": 4, "name": "G", "degree": "V" } ] }
//
// the tonic a MIDI note, each chord its notes as voiced over that tonic (1 to 8 of them, each
// once) and its length in beats (1 to 16), 1 to 32 chords. A chord's "name" and "degree" are
// written for the reader and ignored when read, since both come from the notes. A file or a
// project element that is damaged or foreign is refused whole, with the reason, and nothing of
// it is kept. User files live in $XDG_DATA_HOME/nuvel/progressions (or
// ~/.local/share/nuvel/progressions). Message thread only.

#include "performer/Progression.h"

#include <juce_data_structures/juce_data_structures.h>

struct NamedProgression
{
    juce::String name;
    nuvel::Progression progression;
};

namespace progressionFiles
{
/** The largest file read; 32 chords of eight notes, named, are far smaller. */
inline constexpr juce::int64 maxFileBytes = 65536;

/** A file's name as the name of the progression it holds. */
juce::String nameOfFile (const juce::File& file);

/** Where the user's progression files live. */
juce::File userFolder();

/** The user's progression files, by name. */
juce::Array<juce::File> userFiles();

/** Reads a progression file; a file refused (with the reason) leaves progression as it was. A
    progression with no name of its own is named after the file. */
juce::Result read (const juce::File& file, NamedProgression& progression);

/** A progression of at least one chord as the text of its file. */
juce::String fileText (const NamedProgression& progression);

/** Writes a progression of at least one chord into a file, its folder made if need be. */
juce::Result write (const juce::File& file, const NamedProgression& progression);

/** The progression as an element of the saved project. */
juce::ValueTree toState (const NamedProgression& progression);

/** A progression from a project's element; one refused leaves progression as it was. */
juce::Result fromState (const juce::ValueTree& tree, NamedProgression& progression);

/** The type of the project's element. */
extern const juce::Identifier stateType;
} // namespace progressionFiles
