#pragma once

// PatternMenu chooses the pattern the plug-in plays: a new one to write (the whole chord on each
// beat of a bar of sixteenths, rests between), one of the factory patterns, one of the user's own
// files (from their pattern folder), or a file loaded from elsewhere; and it saves the pattern
// played now as a file. Choosing a pattern switches the pattern on. Message thread only.

#include "editor/LibraryMenu.h"
#include "performer/Pattern.h"

class PluginCore;

namespace nuvel::editor
{
class PatternMenu : public LibraryMenu
{
public:
    explicit PatternMenu (PluginCore& plugin);

    /** The pattern "New pattern" starts from. */
    static Pattern newPattern();

private:
    juce::String shownName() const override;
    juce::String nameToSaveAs() const override;
    juce::StringArray factoryNames() const override;
    juce::File userFolder() const override;
    void chooseOwn (int index) override;
    void chooseFactory (int index) override;
    juce::Result load (const juce::File& file, juce::String& name) override;
    juce::Result save (const juce::File& file) override;

    /** Plays a pattern, switching the pattern on. */
    void play (const Pattern& pattern, const juce::String& name);

    PluginCore& plugin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternMenu)
};
} // namespace nuvel::editor
