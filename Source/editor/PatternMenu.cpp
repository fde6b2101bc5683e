/*
 * Supplies the library menu with its names and folder, and puts the pattern chosen into the
 * plug-in. A new pattern, a factory one and one read from a file all go through play, which sets
 * the pattern with its name and then turns the "pattern" parameter on. Saving gives the pattern
 * its file's name but leaves that parameter alone. The names shown are asked of the plug-in on
 * each call, so no copy here can fall behind.
 */
#include "editor/PatternMenu.h"

#include "chords/FactoryPatterns.h"
#include "chords/PatternFile.h"
#include "chords/PluginCore.h"
#include "editor/Widgets.h"

namespace nuvel::editor
{
namespace
{
const char* const newPatternName = "New pattern";
constexpr int newPatternLength = 16;
constexpr int stepsInABeat = 4;
} // namespace

PatternMenu::PatternMenu (PluginCore& pluginToServe)
    : LibraryMenu ("Pattern", { "pattern", { newPatternName }, "Factory patterns", "Your patterns", "Save this pattern as a file...",
                                "Load a pattern file..." }),
      plugin (pluginToServe)
{
    setTooltip ("The rhythm that plays every chord while the pattern is on: a factory pattern, one of your own, or a new one to write.");
    refresh();
}

Pattern PatternMenu::newPattern()
{
    Pattern pattern;
    pattern.rate = Pattern::Rate::sixteenth;
    pattern.length = newPatternLength;
    // Of the 16 steps, 0, 4, 8 and 12 become hits and the rest rests.
    for (int i = 0; i < newPatternLength; ++i)
        pattern.steps[(size_t) i].kind = i % stepsInABeat == 0 ? PatternStep::Kind::hit : PatternStep::Kind::rest;
    return pattern;
}

juce::String PatternMenu::shownName() const
{
    return plugin.patternName().isNotEmpty() ? plugin.patternName() : juce::String ("Pattern of this project");
}

juce::String PatternMenu::nameToSaveAs() const
{
    return plugin.patternName().isNotEmpty() ? plugin.patternName() : juce::String ("My pattern");
}

juce::StringArray PatternMenu::factoryNames() const
{
    return namesOf (factoryPatterns());
}

juce::File PatternMenu::userFolder() const
{
    return patternFiles::userFolder();
}

// The pattern goes in before the parameter goes on, so that switching on cannot start the pattern
// held before.
void PatternMenu::play (const Pattern& pattern, const juce::String& name)
{
    plugin.setPattern (pattern, name);
    setAsCompleteGesture (plugin.parameters, "pattern", 1.0f);
}

void PatternMenu::chooseOwn (int)
{
    play (newPattern(), newPatternName);
}

// index is used unchecked, so it must be a place in the list factoryNames was made from.
void PatternMenu::chooseFactory (int index)
{
    const auto& chosen = factoryPatterns()[(size_t) index];
    play (chosen.pattern, chosen.name);
}

juce::Result PatternMenu::load (const juce::File& file, juce::String& name)
{
    NamedPattern read;
    const auto result = patternFiles::read (file, read);
    // When the read fails, the pattern playing and name both stay as they were, and the result
    // goes back to the caller.
    if (result.wasOk())
    {
        play (read.pattern, read.name);
        name = read.name;
    }
    return result;
}

juce::Result PatternMenu::save (const juce::File& file)
{
    // The pattern is named after the file it is saved as, as the menu will list it.
    const NamedPattern named { patternRecords::keptName (file.getFileNameWithoutExtension()), plugin.pattern() };
    const auto written = patternFiles::write (file, named);
    // Renamed only once the file is written: after a failed write the pattern keeps its old name.
    if (written.wasOk())
        plugin.setPattern (named.pattern, named.name);
    return written;
}
} // namespace nuvel::editor
