/*
 * Controller profiles are stored as JSON, with a ValueTree as the form between file and map.
 * Saving runs from state() to writeProfile, and loading from readProfile to restoreState, which
 * makes the final checks and installs the result. A profile the user loads is renamed after its
 * file and becomes custom, while the startup default keeps the profile number and name it was
 * saved with.
 */
#include "CleanText.h"
#include "ControllerMap.h"

namespace instruments
{
namespace
{
const juce::String formatTag { "BrenicInstrumentsController" };
constexpr juce::int64 maxProfileBytes = 65536;
} // namespace

// Any failure gives an invalid tree, so callers must test isValid(). Just the form is checked
// here: ranges, repeated slots and shared sources are left to restoreState.
juce::ValueTree ControllerMap::readProfile (const juce::File& file)
{
    juce::String text;
    if (readJsonText (file, maxProfileBytes, text).failed())
        return {};

    const auto root = juce::JSON::parse (text);
    const auto* object = root.getDynamicObject();
    if (object == nullptr || object->getProperty ("format").toString() != formatTag)
        return {};

    const auto version = object->getProperty ("version");
    if (! isJsonInteger (version) || (juce::int64) version != 1)
        return {};

    const auto* bindings = object->getProperty ("bindings").getArray();
    if (bindings == nullptr || bindings->size() != numSlots)
        return {};

    juce::ValueTree tree (treeType);
    tree.setProperty ("version", 1, nullptr);
    // A file without a profile still gets the property, holding a void value. restoreState then
    // reads it as 0, the generic profile, unless loadProfile has overwritten it.
    tree.setProperty ("profile", object->getProperty ("profile"), nullptr);
    tree.setProperty ("name", object->getProperty ("name"), nullptr);

    for (const auto& element : *bindings)
    {
        const auto* record = element.getDynamicObject();
        if (record == nullptr)
            return {};

        juce::ValueTree child (bindingType);
        for (const auto* field : bindingFields)
        {
            if (! record->hasProperty (field))
                return {};

            const auto value = record->getProperty (field);
            // This compares pointers, not text, which works because field is copied from the same
            // array. It relies on "pickup" staying the last entry of bindingFields.
            const auto isPickup = field == bindingFields.back();
            if (isPickup ? ! value.isBool() : ! isJsonInteger (value))
                return {};

            child.setProperty (field, value, nullptr);
        }

        tree.appendChild (child, nullptr);
    }

    return tree;
}

juce::Result ControllerMap::writeProfile (const juce::File& file, const juce::ValueTree& tree)
{
    auto* object = new juce::DynamicObject();
    // The var takes shared ownership of the object, so the early returns below release it.
    const juce::var root (object);
    object->setProperty ("format", formatTag);
    object->setProperty ("version", 1);
    object->setProperty ("profile", tree.getProperty ("profile"));
    object->setProperty ("name", tree.getProperty ("name"));

    juce::Array<juce::var> bindings;
    for (const auto& child : tree)
    {
        auto* record = new juce::DynamicObject();
        bindings.add (juce::var (record));

        for (const auto* field : bindingFields)
            record->setProperty (field, child.getProperty (field));
    }

    object->setProperty ("bindings", bindings);

    // This comes first because the folder for the startup default may not exist yet; an existing
    // folder counts as success.
    if (file.getParentDirectory().createDirectory().failed())
        return juce::Result::fail ("Could not create the controller profile directory.");

    // replaceWithText writes a temporary file and then swaps it in, so a failed write leaves the
    // earlier profile in place.
    if (! file.replaceWithText (juce::JSON::toString (root, true, 15), false, false, "\r\n"))
        return juce::Result::fail ("Could not save the controller profile.");

    return juce::Result::ok();
}

juce::Result ControllerMap::saveProfile (const juce::File& file) const
{
    auto tree = state();
    // The new name goes into the copied tree alone; the map keeps its current name.
    tree.setProperty ("name", file.getFileNameWithoutExtension().substring (0, maxNameLength), nullptr);
    return writeProfile (file, tree);
}

juce::Result ControllerMap::loadProfile (const juce::File& file)
{
    auto tree = readProfile (file);
    if (! tree.isValid())
        return juce::Result::fail ("This file is not a valid Corvane/Nuvel controller profile.");

    // A loaded file becomes a custom profile named after the file, whatever it says inside.
    tree.setProperty ("name", file.getFileNameWithoutExtension().substring (0, maxNameLength), nullptr);
    // restoreState takes the name from the tree for custom profiles alone, so without this a file
    // saved from a built-in setup would lose its file name.
    tree.setProperty ("profile", customProfile, nullptr);
    return restoreState (tree);
}

juce::File ControllerMap::defaultFile() const
{
    if (defaultFileOverride != juce::File())
        return defaultFileOverride;

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Brenic Instruments")
        .getChildFile (productName)
        .getChildFile ("controller-default.json");
}

void ControllerMap::loadDefaultProfile()
{
    const auto file = defaultFile();
    if (! file.existsAsFile())
        return;

    const auto tree = readProfile (file);
    // Failure is silent here: an unreadable or rejected default leaves the current bindings in
    // force.
    if (tree.isValid())
        restoreState (tree);
}

juce::Result ControllerMap::makeDefault() const
{
    return writeProfile (defaultFile(), state());
}

juce::Result ControllerMap::resetDefault()
{
    const auto file = defaultFile();
    // A default that does not exist counts as already removed.
    if (file.exists() && ! file.deleteFile())
        return juce::Result::fail ("Could not remove the saved controller default.");

    return juce::Result::ok();
}
} // namespace instruments
