/*
 * Turns progressions into JSON files and project elements, and back. Both readers bring their
 * source to one form, a name, a tonic and a list of records of notes and beats, and hand it to
 * progressionOf, so a file written by hand and a saved project meet the same checks. The writers
 * differ: a file also gets each chord's name and degree, while the project element holds just the
 * notes, as text, and the beats.
 */
#include "chords/ProgressionFile.h"

#include "chords/NuvelJsonFiles.h"
#include "chords/UserFolders.h"
#include "performer/Harmony.h"
#include "performer/ProgressionHarmony.h"

namespace progressionFiles
{
const juce::Identifier stateType { "Progression" };

namespace
{
const nuvelFiles::FileKind kind { "NuvelProgression", 1, "progression" };

const juce::Identifier chordType { "Chord" };
const juce::Identifier nameProperty { "name" };
const juce::Identifier tonicProperty { "tonic" };
const juce::Identifier chordsProperty { "chords" };
const juce::Identifier notesProperty { "notes" };
const juce::Identifier beatsProperty { "beats" };
const juce::Identifier degreeProperty { "degree" };

// Checks one record and fills chord from it. The index serves only to label the chord in the
// reason for a refusal.
juce::Result chordOf (const juce::var& record, int index, nuvel::ProgressionChord& chord)
{
    const auto* object = record.getDynamicObject();
    if (object == nullptr)
        return juce::Result::fail (nuvelFiles::chordLabel (index) + " is not a record of its notes and beats.");

    // Filled aside and copied out at the end, so a record with good notes but bad beats leaves
    // chord unchanged.
    nuvel::ProgressionChord read;
    if (const auto notes = nuvelFiles::readChordNotes (object->getProperty (notesProperty), nuvelFiles::chordLabel (index), read.chord); notes.failed())
        return notes;

    const auto beats = object->getProperty (beatsProperty);
    // The message below spells the range out, so it has to change together with minBeats and
    // maxBeats.
    if (! nuvelFiles::isWholeNumberIn (beats, nuvel::ProgressionChord::minBeats, nuvel::ProgressionChord::maxBeats))
        return juce::Result::fail (nuvelFiles::chordLabel (index) + ": its \"beats\" must be a whole number from 1 to 16.");

    read.beats = (int) beats;
    chord = read;
    return juce::Result::ok();
}

/** A whole progression from its name, tonic and chords as records of notes and beats. */
juce::Result progressionOf (const juce::var& name, const juce::var& tonic, const juce::var& chords, NamedProgression& into)
{
    // Everything is gathered here and reaches the caller only after the last chord has passed; a
    // fault in the fifth of five chords still leaves the caller's progression whole.
    NamedProgression made;
    if (const auto named = nuvelFiles::readName (name, kind.noun, nuvelFiles::longestName, made.name); named.failed())
        return named;

    if (! nuvelFiles::isWholeNumberIn (tonic, 0, 127))
        return juce::Result::fail ("The progression's \"tonic\" must be a whole number from 0 to 127.");
    made.progression.tonic = (int) tonic;

    // Null for anything but an array, which covers a missing \"chords\" as well as one that is a
    // number or text.
    const auto* list = chords.getArray();
    if (list == nullptr)
        return juce::Result::fail ("The progression has no list of \"chords\".");

    // Checked before the loop, which stores each record at its own index in a progression that
    // holds at most maxChords. An empty list is refused too, so a progression that was read has at
    // least one chord.
    if (list->isEmpty() || list->size() > nuvel::Progression::maxChords)
        return juce::Result::fail ("The progression has " + juce::String (list->size()) + " chords; it holds 1 to 32.");

    for (int i = 0; i < list->size(); ++i)
        if (const auto read = chordOf (list->getReference (i), i, made.progression.chords[(size_t) i]); read.failed())
            return read;

    // The count is set once every slot below it has been filled.
    made.progression.count = list->size();
    into = made;
    return juce::Result::ok();
}

// Decodes the bytes as UTF-8 explicitly, since a juce::String made straight from a char pointer
// expects plain ASCII.
juce::String textOf (const std::string& utf8)
{
    return juce::String::fromUTF8 (utf8.c_str());
}

juce::DynamicObject::Ptr fileObjectOf (const NamedProgression& progression)
{
    const auto& chords = progression.progression;
    // Decided once from the whole progression, so that every chord's numeral is worked out against
    // the same mode.
    const auto minor = nuvel::isInMinor (chords);
    juce::Array<juce::var> list;
    for (int i = 0; i < chords.count; ++i)
    {
        const auto& chord = chords.chords[(size_t) i];
        auto* record = new juce::DynamicObject();
        record->setProperty (notesProperty, nuvelFiles::noteList (chord.chord));
        record->setProperty (beatsProperty, chord.beats);
        record->setProperty (nameProperty, textOf (nuvel::chordName (chord.chord)));
        record->setProperty (degreeProperty, textOf (nuvel::numeralOf (chord.chord, chords.tonic, minor)));
        // The var takes a counted reference to the record, which is what frees it later; no delete
        // is needed.
        list.add (juce::var (record));
    }

    auto object = nuvelFiles::objectOf (kind);
    object->setProperty (nameProperty, progression.name);
    object->setProperty (tonicProperty, chords.tonic);
    object->setProperty (chordsProperty, list);
    return object;
}
} // namespace

juce::File userFolder()
{
    return userFolders::nuvelDataFolder().getChildFile ("progressions");
}

juce::Array<juce::File> userFiles()
{
    return userFolders::jsonFilesIn (userFolder());
}

juce::String nameOfFile (const juce::File& file)
{
    // Cut to the same longestName that readName is given as the limit for names inside a file.
    return file.getFileNameWithoutExtension().substring (0, nuvelFiles::longestName);
}

juce::Result read (const juce::File& file, NamedProgression& progression)
{
    juce::var root;
    if (const auto readable = nuvelFiles::readObject (file, maxFileBytes, kind, root); readable.failed())
        return readable;

    // A second local besides the one in progressionOf, because the name may still have to come
    // from the file before the result is handed over.
    NamedProgression read;
    if (const auto made = progressionOf (root[nameProperty], root[tonicProperty], root[chordsProperty], read); made.failed())
        return made;

    // An empty name is no reason for refusal; the file name stands in for it.
    if (read.name.isEmpty())
        read.name = nameOfFile (file);

    progression = read;
    return juce::Result::ok();
}

juce::String fileText (const NamedProgression& progression)
{
    return nuvelFiles::textOf (fileObjectOf (progression));
}

juce::Result write (const juce::File& file, const NamedProgression& progression)
{
    // Refused before the file is touched, as read would turn down an empty list of chords.
    if (progression.progression.isEmpty())
        return juce::Result::fail ("The progression holds no chords.");

    return nuvelFiles::writeObject (file, fileObjectOf (progression));
}

juce::ValueTree toState (const NamedProgression& progression)
{
    juce::ValueTree tree (stateType);
    tree.setProperty (nameProperty, progression.name, nullptr);
    tree.setProperty (tonicProperty, progression.progression.tonic, nullptr);

    // One child for each chord, in playing order, which fromState relies on: the position of a
    // child is the only record of its chord's place.
    for (int i = 0; i < progression.progression.count; ++i)
    {
        const auto& chord = progression.progression.chords[(size_t) i];
        juce::ValueTree child (chordType);
        child.setProperty (notesProperty, nuvelFiles::noteText (chord.chord), nullptr);
        child.setProperty (beatsProperty, chord.beats, nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

juce::Result fromState (const juce::ValueTree& tree, NamedProgression& progression)
{
    // The children are rebuilt as the records a JSON file would hold, so that progressionOf can
    // check them without knowing where they came from.
    juce::Array<juce::var> chords;
    for (const auto& child : tree)
    {
        auto* record = new juce::DynamicObject();
        record->setProperty (notesProperty, nuvelFiles::noteListOf (child.getProperty (notesProperty).toString()));
        // A project restored from XML holds its properties as text, so beats saved as 4 come back
        // as \"4\" and go through numberOrText before the whole number check. The tonic below
        // takes the same way.
        record->setProperty (beatsProperty, nuvelFiles::numberOrText (child.getProperty (beatsProperty).toString()));
        chords.add (juce::var (record));
    }

    // A missing name is read as an empty one. Unlike read, this has no file name to fall back on,
    // so the name stays empty.
    return progressionOf (tree.getProperty (nameProperty, juce::String()),
                          nuvelFiles::numberOrText (tree.getProperty (tonicProperty).toString()), chords, progression);
}
} // namespace progressionFiles
