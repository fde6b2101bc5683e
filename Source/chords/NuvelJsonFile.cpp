/*
 * Reads and writes small tagged JSON files. Reading goes from the raw text to the object, the
 * format tag and the version, and stops at the first check that fails with a sentence made from
 * the kind's noun; writing takes text that is already finished.
 */
#include "chords/NuvelJsonFile.h"

#include "instruments/CleanText.h"

juce::Result readNuvelJson (const juce::File& file, const NuvelJsonKind& kind, juce::var& object)
{
    juce::String text;
    if (const auto readable = instruments::readJsonText (file, kind.maxBytes, text); readable.failed())
        return readable;

    const juce::String noun (kind.noun);
    juce::var root;
    if (juce::JSON::parse (text, root).failed() || root.getDynamicObject() == nullptr)
        return juce::Result::fail ("The file is not a " + noun + ": it holds no JSON object.");

    const auto* read = root.getDynamicObject();
    if (read->getProperty ("format").toString() != kind.formatTag)
        return juce::Result::fail ("The file is not a Nuvel " + noun + ": its \"format\" is not \"" + kind.formatTag + "\".");

    const auto version = read->getProperty ("version");
    if (! instruments::isJsonInteger (version))
        return juce::Result::fail ("The " + noun + " has no whole-number \"version\".");
    // Compared as 64 bits, because a cast to int would turn 4294967297 into 1 and let it pass as
    // the version.
    if ((juce::int64) version != nuvelJsonVersion)
        return juce::Result::fail ("The " + noun + " is of version " + version.toString() + "; this Nuvel reads version "
                                   + juce::String (nuvelJsonVersion) + ".");

    // Assigned last, so that each refusal above leaves the caller's object as it was.
    object = root;
    return juce::Result::ok();
}

juce::Result writeNuvelJson (const juce::File& file, const juce::String& text)
{
    if (file.getParentDirectory().createDirectory().failed())
        return juce::Result::fail ("Could not make the folder " + file.getParentDirectory().getFullPathName() + ".");

    // JUCE writes to a temporary file and then swaps it in, so a write that fails partway doesn't
    // leave half a file under this name.
    if (! file.replaceWithText (text))
        return juce::Result::fail ("Could not write " + file.getFullPathName() + ".");

    return juce::Result::ok();
}

bool isJsonIntegerIn (const juce::var& value, int lowest, int highest)
{
    return instruments::isJsonInteger (value) && (juce::int64) value >= lowest && (juce::int64) value <= highest;
}
