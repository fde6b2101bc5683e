#include "editor/UserSettings.h"

#include "chords/UserFolders.h"
#include "instruments/CleanText.h"

#include <cmath>

namespace nuvel::editor::userSettings
{
namespace
{
constexpr auto zoomProperty = "zoom";

/** The file's settings, or none when it is missing, too large, not clean text for the JSON
    reader or not a JSON object. */
juce::DynamicObject::Ptr readSettings()
{
    const auto settings = file();
    juce::String text;
    if (! settings.existsAsFile() || instruments::readJsonText (settings, maxFileBytes, text).failed())
        return nullptr;

    return juce::JSON::parse (text).getDynamicObject();
}
} // namespace

juce::File file()
{
    return userFolders::baseFolder ("XDG_CONFIG_HOME", ".config").getChildFile ("nuvel").getChildFile ("settings.json");
}

std::optional<int> readZoom()
{
    const auto settings = readSettings();
    if (settings == nullptr)
        return std::nullopt;

    const auto zoom = settings->getProperty (zoomProperty);
    if (! (zoom.isInt() || zoom.isInt64() || zoom.isDouble()))
        return std::nullopt;

    const auto number = (double) zoom;
    if (! std::isfinite (number) || number != std::floor (number) || std::abs (number) > 100000.0)
        return std::nullopt;

    return (int) number;
}

juce::Result writeZoom (int percent)
{
    auto settings = readSettings();
    if (settings == nullptr)
        settings = new juce::DynamicObject();
    settings->setProperty (zoomProperty, percent);

    const auto target = file();
    if (const auto folder = target.getParentDirectory().createDirectory(); folder.failed())
        return folder;

    // The framework writes it beside the file and moves it over the file in one step.
    if (! target.replaceWithText (juce::JSON::toString (juce::var (settings.get())) + "\n"))
        return juce::Result::fail ("Could not write " + target.getFullPathName());

    return juce::Result::ok();
}
} // namespace nuvel::editor::userSettings
