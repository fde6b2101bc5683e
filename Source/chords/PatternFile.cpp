/*
 * Moves a pattern between memory and its two stored forms, a JSON file and a ValueTree element of
 * the project. Both go through the record of patternRecords: writing starts with toRecord, and
 * reading ends in fromRecord, which checks the pattern's fields. The file keeps the record's JSON
 * types behind a format and version. The element keeps each value as text and each step as a
 * child, so fromState first turns the texts back into typed values. Both readers leave the
 * caller's pattern untouched when they fail.
 */
#include "chords/PatternFile.h"

#include "chords/NuvelJsonFiles.h"
#include "chords/UserFolders.h"

namespace patternFiles
{
const juce::Identifier stateType { "Pattern" };

namespace
{
const nuvelFiles::FileKind kind { "NuvelPattern", 1, "pattern" };

const juce::Identifier stepType { "Step" };
const juce::Identifier nameProperty { "name" };
const juce::Identifier notesProperty { "notes" };
const juce::Identifier stepsProperty { "steps" };

/** A value of the record as the project keeps it, as text: true or false, a list of notes as its
    numbers apart by spaces. */
juce::String textOf (const juce::var& value)
{
    // A bool's own text would be "1" or "0", which valueOf would read back as a number, and
    // readStep takes nothing but a bool for "rest" and "tie".
    if (value.isBool())
        return value ? "true" : "false";

    if (const auto* list = value.getArray())
    {
        juce::StringArray items;
        for (const auto& item : *list)
            items.add (item.toString());
        return items.joinIntoString (" ");
    }

    return value.toString();
}

/** A value the project kept as text, read back as the type it was written from where the text
    is written as that type is: true and false, whole numbers, decimals. */
juce::var valueOf (const juce::String& text)
{
    if (text == "true" || text == "false")
        return text == "true";

    const auto magnitude = text.startsWithChar ('-') ? text.substring (1) : text;
    // Nine digits at most, so that even 999999999 fits an int; a longer run of digits has no
    // fraction either and stays text.
    if (magnitude.isNotEmpty() && magnitude.length() <= 9 && magnitude.containsOnly ("0123456789"))
        return text.getIntValue();

    // Digits are needed on both sides of the point: "-0.4" becomes -0.4, while ".5", "1.2.3" and
    // "1e-3" stay text, for fromRecord to judge.
    const auto whole = magnitude.upToFirstOccurrenceOf (".", false, false);
    const auto fraction = magnitude.fromFirstOccurrenceOf (".", false, false);
    if (magnitude.length() <= 24 && whole.isNotEmpty() && fraction.isNotEmpty() && (whole + fraction).containsOnly ("0123456789"))
        return text.getDoubleValue();

    return text;
}

juce::var notesOf (const juce::String& text)
{
    if (text.trim().equalsIgnoreCase ("chord"))
        return text;

    // A single note must become a list too: "3" gives [3], where valueOf alone would give a bare
    // number, which readNotes refuses. An empty text gives an empty list, refused as well.
    juce::Array<juce::var> notes;
    for (const auto& note : juce::StringArray::fromTokens (text, " ", {}))
        if (note.isNotEmpty())
            notes.add (valueOf (note));
    return notes;
}

/** An element's properties as a record; a name stays text whatever it reads like. */
juce::var recordOf (const juce::ValueTree& tree)
{
    auto* record = new juce::DynamicObject();
    const juce::var made (record);

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        const auto& value = tree.getProperty (name);
        const auto text = value.toString();
        // Without the exception for names, a pattern called "120" or "true" would come back as a
        // number or a bool.
        record->setProperty (name, ! value.isString() || name == nameProperty ? value : name == notesProperty ? notesOf (text) : valueOf (text));
    }

    return made;
}

void setProperties (juce::ValueTree& tree, const juce::NamedValueSet& fields)
{
    for (const auto& field : fields)
        tree.setProperty (field.name, textOf (field.value), nullptr);
}
} // namespace

juce::File userFolder()
{
    return userFolders::nuvelDataFolder().getChildFile ("patterns");
}

juce::Array<juce::File> userFiles()
{
    return userFolders::jsonFilesIn (userFolder());
}

juce::Result read (const juce::File& file, NamedPattern& pattern)
{
    juce::var root;
    if (const auto readable = nuvelFiles::readObject (file, maxFileBytes, kind, root); readable.failed())
        return readable;

    NamedPattern read;
    // fromRecord refuses fields it does not know, so the file's own two are named here.
    if (const auto made = patternRecords::fromRecord (root, read, { "format", "version" }); made.failed())
        return made;

    if (read.name.isEmpty())
        read.name = patternRecords::keptName (file.getFileNameWithoutExtension());

    pattern = read;
    return juce::Result::ok();
}

namespace
{
/** The file's object: the format and version first, then the pattern's fields. */
juce::DynamicObject::Ptr fileObjectOf (const NamedPattern& pattern)
{
    const auto record = patternRecords::toRecord (pattern);
    auto object = nuvelFiles::objectOf (kind);
    for (const auto& field : record.getDynamicObject()->getProperties())
        object->setProperty (field.name, field.value);
    return object;
}
} // namespace

juce::String fileText (const NamedPattern& pattern)
{
    return nuvelFiles::textOf (fileObjectOf (pattern));
}

juce::Result write (const juce::File& file, const NamedPattern& pattern)
{
    return nuvelFiles::writeObject (file, fileObjectOf (pattern));
}

juce::ValueTree toState (const NamedPattern& pattern)
{
    const auto record = patternRecords::toRecord (pattern);
    juce::ValueTree tree (stateType);

    // A copy, so that the steps can be taken out below without changing the record.
    auto fields = record.getDynamicObject()->getProperties();
    for (const auto& step : *fields[stepsProperty].getArray())
    {
        juce::ValueTree child (stepType);
        setProperties (child, step.getDynamicObject()->getProperties());
        tree.appendChild (child, nullptr);
    }

    fields.remove (stepsProperty);
    setProperties (tree, fields);
    return tree;
}

juce::Result fromState (const juce::ValueTree& tree, NamedPattern& pattern)
{
    auto record = recordOf (tree);

    juce::Array<juce::var> steps;
    // A child of another type becomes a void value instead of being skipped, so that readStep
    // refuses it and the whole pattern with it.
    for (const auto& child : tree)
        steps.add (child.hasType (stepType) ? recordOf (child) : juce::var());
    record.getDynamicObject()->setProperty (stepsProperty, steps);

    return patternRecords::fromRecord (record, pattern);
}
} // namespace patternFiles
