#pragma once

// What Nuvel's small JSON files (chord sets, patterns, progressions) share: the longest name
// they keep, the checks every such file passes before its own fields are read (clean text, a JSON
// object, the format tag, the version), and a chord's list of notes as a file and a project
// element hold it. Each refusal is one sentence that says why. Message thread only. Where the
// user's files live is UserFolders' part.

#include "performer/ChordSet.h"

#include <juce_data_structures/juce_data_structures.h>

namespace nuvelFiles
{
/** The longest name a chord set, a pattern or a progression keeps; a longer one is cut. */
inline constexpr int longestName = 64;

/** A kind of file: its format tag, the version this Nuvel reads, and what messages call it. */
struct FileKind
{
    const char* format; // "NuvelChordSet"
    int version;
    const char* noun;   // "chord set"
};

/** The file's object, once its text is clean and small enough, it holds a JSON object, and its
    "format" and whole-number "version" are the kind's; otherwise says why, root left alone. */
juce::Result readObject (const juce::File& file, juce::int64 maxBytes, const FileKind& kind, juce::var& root);

/** The object as JSON a reader can follow: one property a line, and each item of a list on a
    line of its own. */
juce::String textOf (const juce::DynamicObject::Ptr& object);

/** Writes the object's text into a file, its folder made if need be. */
juce::Result writeObject (const juce::File& file, const juce::DynamicObject::Ptr& object);

/** A new object with the kind's format and version, for writing. */
juce::DynamicObject::Ptr objectOf (const FileKind& kind);

/** The text of a "name" that may be missing, cut to longest characters and trimmed; fails when it
    is there but is no text, the refusal naming what has it by noun ("chord set"). */
juce::Result readName (const juce::var& value, const char* noun, int longest, juce::String& name);

bool isWholeNumberIn (const juce::var& value, int lowest, int highest);

/** How messages name the index-th chord of a file: "Chord 1" for the first. */
juce::String chordLabel (int index);

/** A chord's notes from a list of 1 to 8 different whole numbers from 0 to 127, in any order;
    label names the chord in messages ("Chord 3"). A refused list leaves chord alone. */
juce::Result readChordNotes (const juce::var& notes, const juce::String& label, nuvel::LearnedChord& chord);

/** A chord's notes as a file's list. */
juce::var noteList (const nuvel::LearnedChord& chord);

// A project element keeps a chord's notes as one text, "45 52 55"; read back, each becomes the
// number it spells, or stays text for readChordNotes to refuse.
juce::String noteText (const nuvel::LearnedChord& chord);
juce::var noteListOf (const juce::String& text);

/** A number written as text in a project element, or the text itself when it spells none. */
juce::var numberOrText (const juce::String& text);
} // namespace nuvelFiles
