/*
 * Moves a chord set between a NamedChordSet in memory, a JSON file and an element of the project's
 * tree. Both ways in meet at setOf: read hands it the parsed JSON, while fromState first rebuilds
 * the same key-and-notes records from the tree's text, so one set of checks serves both. The ways
 * out, write and toState, walk the keys in ascending order and leave out those whose chord has no
 * notes.
 */
#include "chords/ChordSetFile.h"

#include "chords/NuvelJsonFiles.h"
#include "chords/UserFolders.h"
#include "performer/Harmony.h"

namespace chordSetFiles
{
const juce::Identifier stateType { "ChordSet" };

namespace
{
const nuvelFiles::FileKind kind { "NuvelChordSet", 1, "chord set" };

const juce::Identifier chordType { "Chord" };
const juce::Identifier keyProperty { "key" };
const juce::Identifier notesProperty { "notes" };
const juce::Identifier nameProperty { "name" };

/** Adds the index-th chord of a set, a key and its notes as read, or says why it cannot. */
juce::Result addChord (nuvel::ChordSet& set, int index, const juce::var& key, const juce::var& notes)
{
    // Has to pass before the cast below, because the key indexes the array directly.
    if (! nuvelFiles::isWholeNumberIn (key, 0, nuvel::ChordSet::numKeys - 1))
        return juce::Result::fail (nuvelFiles::chordLabel (index) + ": its \"key\" must be a whole number from 0 to 127.");

    auto& chord = set.keys[(size_t) (int) key];
    // A count above zero marks the key as taken, so a second record for key 60 fails the whole set
    // instead of replacing the first.
    if (chord.count > 0)
        return juce::Result::fail (nuvelFiles::chordLabel (index) + ": key " + juce::String ((int) key) + " holds a chord already.");

    // The notes go straight into the set's own slot; a failure here is harmless because setOf then
    // drops its local set.
    return nuvelFiles::readChordNotes (notes, nuvelFiles::chordLabel (index), chord);
}

/** A whole set from its name and its chords as records of a key and notes. */
juce::Result setOf (const juce::var& name, const juce::var& chords, NamedChordSet& into)
{
    NamedChordSet set;
    if (const auto named = nuvelFiles::readName (name, kind.noun, nuvelFiles::longestName, set.name); named.failed())
        return named;

    // Null for anything but an array, a missing property included; an empty array passes and gives
    // a set without chords.
    const auto* list = chords.getArray();
    if (list == nullptr)
        return juce::Result::fail ("The chord set has no list of \"chords\".");

    // Each key takes one chord, so a longer list could only fail later on a repeated or
    // out-of-range key.
    if (list->size() > nuvel::ChordSet::numKeys)
        return juce::Result::fail ("The chord set holds more than 128 chords.");

    for (int i = 0; i < list->size(); ++i)
    {
        const auto* record = list->getReference (i).getDynamicObject();
        if (record == nullptr)
            return juce::Result::fail (nuvelFiles::chordLabel (i) + " is not a record of a key and its notes.");

        if (const auto added = addChord (set.chords, i, record->getProperty (keyProperty), record->getProperty (notesProperty)); added.failed())
            return added;
    }

    into = set;
    return juce::Result::ok();
}
} // namespace

juce::File userFolder()
{
    return userFolders::nuvelDataFolder().getChildFile ("chord-sets");
}

juce::Array<juce::File> userFiles()
{
    return userFolders::jsonFilesIn (userFolder());
}

juce::Result read (const juce::File& file, NamedChordSet& set)
{
    juce::var root;
    if (const auto readable = nuvelFiles::readObject (file, maxFileBytes, kind, root); readable.failed())
        return readable;

    NamedChordSet read;
    if (const auto made = setOf (root[nameProperty], root["chords"], read); made.failed())
        return made;

    // Cut to the same limit that setOf passes to readName. Only files get this fallback; fromState
    // has no file name to borrow.
    if (read.name.isEmpty())
        read.name = file.getFileNameWithoutExtension().substring (0, nuvelFiles::longestName);

    set = read;
    return juce::Result::ok();
}

juce::Result write (const juce::File& file, const NamedChordSet& set)
{
    juce::Array<juce::var> chords;
    for (int key = 0; key < nuvel::ChordSet::numKeys; ++key)
    {
        const auto& chord = set.chords.keys[(size_t) key];
        if (chord.count == 0)
            continue;

        // Reference counted: the var made at the end of the loop body takes ownership, so no
        // delete is needed.
        auto* record = new juce::DynamicObject();
        record->setProperty (keyProperty, key);
        record->setProperty (notesProperty, nuvelFiles::noteList (chord));
        record->setProperty (nameProperty, juce::String::fromUTF8 (nuvel::chordName (chord).c_str()));
        chords.add (juce::var (record));
    }

    auto object = nuvelFiles::objectOf (kind);
    object->setProperty (nameProperty, set.name);
    object->setProperty ("chords", chords);
    return nuvelFiles::writeObject (file, object);
}

juce::ValueTree toState (const NamedChordSet& set)
{
    juce::ValueTree tree (stateType);
    tree.setProperty (nameProperty, set.name, nullptr);

    for (int key = 0; key < nuvel::ChordSet::numKeys; ++key)
    {
        const auto& chord = set.chords.keys[(size_t) key];
        if (chord.count == 0)
            continue;

        juce::ValueTree child (chordType);
        child.setProperty (keyProperty, key, nullptr);
        // One text property here, where the file has a list; fromState turns it back with
        // noteListOf.
        child.setProperty (notesProperty, nuvelFiles::noteText (chord), nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

juce::Result fromState (const juce::ValueTree& tree, NamedChordSet& set)
{
    juce::Array<juce::var> chords;
    for (const auto& child : tree)
    {
        auto* record = new juce::DynamicObject();
        // A tree restored from XML holds its properties as strings, so key 60 may arrive as a
        // number or as "60"; going through text treats both alike before setOf checks the range.
        record->setProperty (keyProperty, nuvelFiles::numberOrText (child.getProperty (keyProperty).toString()));
        record->setProperty (notesProperty, nuvelFiles::noteListOf (child.getProperty (notesProperty).toString()));
        chords.add (juce::var (record));
    }

    return setOf (tree.getProperty (nameProperty, juce::String()), chords, set);
}
} // namespace chordSetFiles
