#include "CleanText.h"
#include "ControllerMap.h"

#include <optional>

namespace instruments
{
namespace
{
const juce::String formatTag { "BrenicInstrumentsController" };
constexpr juce::int64 maxProfileBytes = 65536;

// A profile nests three deep; the framework's JSON reader recurses once per level, so a file of
// nothing but brackets would overflow the stack.
constexpr int deepestJsonNesting = 16;

bool isJsonInteger (const juce::var& value)
{
    return value.isInt() || value.isInt64();
}

// Brackets inside strings do not count; a closing bracket with nothing open is malformed anyway.
bool tooDeepOrUnbalanced (const char* text, size_t size)
{
    auto depth = 0;
    auto inString = false;

    for (size_t i = 0; i < size; ++i)
    {
        const auto c = text[i];

        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > deepestJsonNesting)
                return true;
        }
        else if ((c == ']' || c == '}') && --depth < 0)
        {
            return true;
        }
    }

    return false;
}

// The file's text when it is clean UTF-8 that the JSON reader can take safely, else nothing.
std::optional<juce::String> readCleanText (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || file.getSize() > maxProfileBytes || ! file.loadFileAsData (data))
        return {};

    auto* text = static_cast<const char*> (data.getData());
    auto size = data.getSize();

    // Some editors start UTF-8 files with a byte-order mark; it is not part of the JSON.
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        size -= 3;
    }

    if (! isCleanUtf8 (text, size) || tooDeepOrUnbalanced (text, size))
        return {};

    return juce::String::fromUTF8 (text, (int) size);
}
} // namespace

juce::ValueTree ControllerMap::readProfile (const juce::File& file)
{
    const auto text = readCleanText (file);
    if (! text)
        return {};

    const auto root = juce::JSON::parse (*text);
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

    if (file.getParentDirectory().createDirectory().failed())
        return juce::Result::fail ("Could not create the controller profile directory.");

    if (! file.replaceWithText (juce::JSON::toString (root, true, 15), false, false, "\r\n"))
        return juce::Result::fail ("Could not save the controller profile.");

    return juce::Result::ok();
}

juce::Result ControllerMap::saveProfile (const juce::File& file) const
{
    auto tree = state();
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
    if (file.exists() && ! file.deleteFile())
        return juce::Result::fail ("Could not remove the saved controller default.");

    return juce::Result::ok();
}
} // namespace instruments
