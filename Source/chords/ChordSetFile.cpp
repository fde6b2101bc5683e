#include "chords/ChordSetFile.h"
#include "chords/NuvelJsonFile.h"
#include "chords/UserFolders.h"

#include "performer/Harmony.h"

#include <algorithm>
#include <vector>

namespace chordSetFiles
{
const juce::Identifier stateType { "ChordSet" };

namespace
{
const NuvelJsonKind fileKind { "NuvelChordSet", "chord set", maxFileBytes };
constexpr int longestName = 64;

const juce::Identifier chordType { "Chord" };
const juce::Identifier keyProperty { "key" };
const juce::Identifier notesProperty { "notes" };
const juce::Identifier nameProperty { "name" };

juce::String chordLabel (int index)
{
    return "Chord " + juce::String (index + 1);
}

/** Adds the index-th chord of a set, a key and its notes as read, or says why it cannot. */
juce::Result addChord (nuvel::ChordSet& set, int index, const juce::var& key, const juce::var& notes)
{
    if (! isJsonIntegerIn (key, 0, nuvel::ChordSet::numKeys - 1))
        return juce::Result::fail (chordLabel (index) + ": its \"key\" must be a whole number from 0 to 127.");

    auto& chord = set.keys[(size_t) (int) key];
    if (chord.count > 0)
        return juce::Result::fail (chordLabel (index) + ": key " + juce::String ((int) key) + " holds a chord already.");

    const auto* list = notes.getArray();
    if (list == nullptr)
        return juce::Result::fail (chordLabel (index) + " has no list of \"notes\".");

    if (list->isEmpty() || list->size() > nuvel::LearnedChord::maxNotes)
        return juce::Result::fail (chordLabel (index) + " has " + juce::String (list->size()) + " notes; a chord holds 1 to 8.");

    std::vector<int> read;
    for (const auto& note : *list)
    {
        if (! isJsonIntegerIn (note, 0, 127))
            return juce::Result::fail (chordLabel (index) + ": its notes must be whole numbers from 0 to 127.");
        read.push_back ((int) note);
    }

    std::sort (read.begin(), read.end());
    if (const auto twice = std::adjacent_find (read.begin(), read.end()); twice != read.end())
        return juce::Result::fail (chordLabel (index) + " holds note " + juce::String (*twice) + " twice.");

    chord.count = (int) read.size();
    for (size_t i = 0; i < read.size(); ++i)
        chord.notes[i] = (uint8_t) read[i];

    return juce::Result::ok();
}

/** A whole set from its name and its chords as records of a key and notes. */
juce::Result setOf (const juce::var& name, const juce::var& chords, NamedChordSet& into)
{
    if (! name.isVoid() && ! name.isString())
        return juce::Result::fail ("The chord set's \"name\" is not text.");

    const auto* list = chords.getArray();
    if (list == nullptr)
        return juce::Result::fail ("The chord set has no list of \"chords\".");

    if (list->size() > nuvel::ChordSet::numKeys)
        return juce::Result::fail ("The chord set holds more than 128 chords.");

    NamedChordSet set;
    set.name = name.toString().substring (0, longestName).trim();

    for (int i = 0; i < list->size(); ++i)
    {
        const auto* record = list->getReference (i).getDynamicObject();
        if (record == nullptr)
            return juce::Result::fail (chordLabel (i) + " is not a record of a key and its notes.");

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
    if (const auto readable = readNuvelJson (file, fileKind, root); readable.failed())
        return readable;

    const auto* object = root.getDynamicObject();
    NamedChordSet read;
    if (const auto made = setOf (object->getProperty (nameProperty), object->getProperty ("chords"), read); made.failed())
        return made;

    if (read.name.isEmpty())
        read.name = file.getFileNameWithoutExtension().substring (0, longestName);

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

        juce::Array<juce::var> notes;
        for (int i = 0; i < chord.count; ++i)
            notes.add ((int) chord.notes[(size_t) i]);

        auto* record = new juce::DynamicObject();
        record->setProperty (keyProperty, key);
        record->setProperty (notesProperty, notes);
        record->setProperty (nameProperty, juce::String::fromUTF8 (nuvel::chordName (chord).c_str()));
        chords.add (juce::var (record));
    }

    auto* object = new juce::DynamicObject();
    const juce::var root (object);
    object->setProperty ("format", juce::String (fileKind.formatTag));
    object->setProperty ("version", nuvelJsonVersion);
    object->setProperty (nameProperty, set.name);
    object->setProperty ("chords", chords);

    return writeNuvelJson (file, juce::JSON::toString (root, false, 15));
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

        juce::StringArray notes;
        for (int i = 0; i < chord.count; ++i)
            notes.add (juce::String ((int) chord.notes[(size_t) i]));

        juce::ValueTree child (chordType);
        child.setProperty (keyProperty, key, nullptr);
        child.setProperty (notesProperty, notes.joinIntoString (" "), nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

juce::Result fromState (const juce::ValueTree& tree, NamedChordSet& set)
{
    // The project keeps each chord's notes as one text; read as numbers only where each is one.
    const auto numberOrText = [] (const juce::String& text) -> juce::var
    {
        return text.isNotEmpty() && text.length() <= 3 && text.containsOnly ("0123456789") ? juce::var (text.getIntValue()) : juce::var (text);
    };

    juce::Array<juce::var> chords;
    for (const auto& child : tree)
    {
        juce::Array<juce::var> notes;
        for (const auto& note : juce::StringArray::fromTokens (child.getProperty (notesProperty).toString(), " ", {}))
            notes.add (numberOrText (note));

        auto* record = new juce::DynamicObject();
        record->setProperty (keyProperty, numberOrText (child.getProperty (keyProperty).toString()));
        record->setProperty (notesProperty, notes);
        chords.add (juce::var (record));
    }

    return setOf (tree.getProperty (nameProperty, juce::String()), chords, set);
}
} // namespace chordSetFiles
