#pragma once

// ChordSetMenu chooses the chord set the plug-in plays: no set, one of the factory sets, one of
// the user's own files (from their chord set folder), or a file loaded from elsewhere; and it
// saves the set played now as a file. Choosing a set switches Custom chords on. Message thread
// only.

#include "chords/ChordSetFile.h"
#include "editor/LibraryMenu.h"

class PluginCore;

namespace nuvel::editor
{
class ChordSetMenu : public LibraryMenu
{
public:
    explicit ChordSetMenu (PluginCore& plugin);

private:
    juce::String shownName() const override;
    juce::String nameToSaveAs() const override;
    juce::StringArray factoryNames() const override;
    juce::File userFolder() const override;
    void chooseOwn (int index) override;
    void chooseFactory (int index) override;
    juce::Result load (const juce::File& file, juce::String& name) override;
    juce::Result save (const juce::File& file) override;

    /** Plays a chord set, switching Custom chords on. */
    void play (const NamedChordSet& set);

    PluginCore& plugin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordSetMenu)
};
} // namespace nuvel::editor
