/*
 * Moves JSON objects and the chords in them between files, project elements and memory. Reading
 * runs from the text through the tag and version to the caller's own fields, for which there are
 * checks of names, numbers and notes; writing starts from a tagged new object, which is laid out
 * as text and put into the file. Notes kept as text in a project element are turned into the same
 * kind of list a file holds, so one check serves both.
 */
#include "chords/NuvelJsonFiles.h"

#include "instruments/CleanText.h"

#include <algorithm>
#include <vector>

namespace nuvelFiles
{
namespace
{
juce::String oneLine (const juce::var& value)
{
    return juce::JSON::toString (value, true, 15);
}

} // namespace

juce::Result readObject (const juce::File& file, juce::int64 maxBytes, const FileKind& kind, juce::var& root)
{
    juce::String text;
    if (const auto readable = instruments::readJsonText (file, maxBytes, text); readable.failed())
        return readable;

    const juce::String noun (kind.noun);
    juce::var parsed;
    if (juce::JSON::parse (text, parsed).failed() || parsed.getDynamicObject() == nullptr)
        return juce::Result::fail ("The file is not a " + noun + ": it holds no JSON object.");

    const auto* object = parsed.getDynamicObject();
    const juce::String format (kind.format);
    if (object->getProperty ("format").toString() != format)
        return juce::Result::fail ("The file is not a Nuvel " + noun + ": its \"format\" is not \"" + format + "\".");

    const auto version = object->getProperty ("version");
    if (! instruments::isJsonInteger (version))
        return juce::Result::fail ("The " + noun + " has no whole-number \"version\".");
    // The version is compared at 64 bits, so a huge number can't be cut down to one that matches.
    if ((juce::int64) version != kind.version)
        return juce::Result::fail ("The " + noun + " is of version " + version.toString() + "; this Nuvel reads version "
                                   + juce::String (kind.version) + ".");

    root = parsed;
    return juce::Result::ok();
}

// Properties come out in the order they were set, so an object begun with objectOf shows its
// format and version first. The object must not be null.
juce::String textOf (const juce::DynamicObject::Ptr& object)
{
    juce::StringArray lines;
    for (const auto& property : object->getProperties())
    {
        auto line = "  " + oneLine (property.name.toString()) + ": ";
        // Lists are opened up at this top level only: an item that is itself an object or a list
        // stays on its one line, and an empty list is written in place as a plain value.
        if (const auto* list = property.value.getArray(); list != nullptr && ! list->isEmpty())
        {
            juce::StringArray items;
            for (const auto& item : *list)
                items.add ("    " + oneLine (item));
            line << "[\n" << items.joinIntoString (",\n") << "\n  ]";
        }
        else
        {
            line << oneLine (property.value);
        }
        lines.add (line);
    }

    return "{\n" + lines.joinIntoString (",\n") + "\n}\n";
}

juce::Result writeObject (const juce::File& file, const juce::DynamicObject::Ptr& object)
{
    if (file.getParentDirectory().createDirectory().failed())
        return juce::Result::fail ("Could not make the folder " + file.getParentDirectory().getFullPathName() + ".");

    if (! file.replaceWithText (textOf (object)))
        return juce::Result::fail ("Could not write " + file.getFullPathName() + ".");

    return juce::Result::ok();
}

// The caller adds its own properties afterwards, which places them below these two in the file.
juce::DynamicObject::Ptr objectOf (const FileKind& kind)
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    object->setProperty ("format", juce::String (kind.format));
    object->setProperty ("version", kind.version);
    return object;
}

juce::Result readName (const juce::var& value, const char* noun, int longest, juce::String& name)
{
    if (! value.isVoid() && ! value.isString())
        return juce::Result::fail ("The " + juce::String (noun) + "'s \"name\" is not text.");

    // An absent name reads as empty text and is no failure. The cut comes before the trim, so
    // leading spaces use up the length: with a limit of 64, three spaces and 70 letters leave 61
    // letters, and a space left at the cut goes too.
    name = value.toString().substring (0, longest).trim();
    return juce::Result::ok();
}

bool isWholeNumberIn (const juce::var& value, int lowest, int highest)
{
    // The range is tested before anything is narrowed to int, so a number too large for int is
    // refused instead of wrapping into the range.
    return instruments::isJsonInteger (value) && (juce::int64) value >= lowest && (juce::int64) value <= highest;
}

juce::String chordLabel (int index)
{
    return "Chord " + juce::String (index + 1);
}

juce::Result readChordNotes (const juce::var& notes, const juce::String& label, nuvel::LearnedChord& chord)
{
    const auto* list = notes.getArray();
    if (list == nullptr)
        return juce::Result::fail (label + " has no list of \"notes\".");

    // The message spells the limit out as 8, apart from maxNotes, so the two have to be kept
    // alike.
    if (list->isEmpty() || list->size() > nuvel::LearnedChord::maxNotes)
        return juce::Result::fail (label + " has " + juce::String (list->size()) + " notes; a chord holds 1 to 8.");

    std::vector<int> read;
    for (const auto& note : *list)
    {
        if (! isWholeNumberIn (note, 0, 127))
            return juce::Result::fail (label + ": its notes must be whole numbers from 0 to 127.");
        read.push_back ((int) note);
    }

    // Sorting gives the chord its ascending order and puts equal notes side by side, where
    // adjacent_find sees them: 52, 45, 52 becomes 45, 52, 52 and is refused for 52.
    std::sort (read.begin(), read.end());
    if (const auto twice = std::adjacent_find (read.begin(), read.end()); twice != read.end())
        return juce::Result::fail (label + " holds note " + juce::String (*twice) + " twice.");

    // Nothing can fail from here on. Clearing the chord first keeps notes of a longer earlier
    // chord from staying behind the new count.
    chord = {};
    chord.count = (int) read.size();
    for (size_t i = 0; i < read.size(); ++i)
        chord.notes[i] = (uint8_t) read[i];

    return juce::Result::ok();
}

juce::var noteList (const nuvel::LearnedChord& chord)
{
    juce::Array<juce::var> notes;
    for (int i = 0; i < chord.count; ++i)
        notes.add ((int) chord.notes[(size_t) i]);
    return notes;
}

juce::String noteText (const nuvel::LearnedChord& chord)
{
    juce::StringArray notes;
    for (int i = 0; i < chord.count; ++i)
        notes.add (juce::String ((int) chord.notes[(size_t) i]));
    return notes.joinIntoString (" ");
}

// Makes no judgement of its own: two spaces in a row give an empty item that stays text, and an
// empty text gives an empty list, both for readChordNotes to refuse.
juce::var noteListOf (const juce::String& text)
{
    juce::Array<juce::var> notes;
    for (const auto& note : juce::StringArray::fromTokens (text, " ", {}))
        notes.add (numberOrText (note));
    return notes;
}

juce::var numberOrText (const juce::String& text)
{
    // Three digits at most keep the conversion from overflowing and still cover 127. "128" becomes
    // a number for the range check to refuse, while "-5", "4.5" and "1000" stay text.
    return text.isNotEmpty() && text.length() <= 3 && text.containsOnly ("0123456789") ? juce::var (text.getIntValue()) : juce::var (text);
}
} // namespace nuvelFiles
