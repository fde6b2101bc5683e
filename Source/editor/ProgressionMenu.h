#pragma once

// ProgressionMenu chooses the progression the plug-in plays: one of the factory progressions, one
// of the user's own files (from their progression folder), a progression file loaded from
// elsewhere, or the chords of a MIDI file; and it saves the progression played now as a file.
// Choosing a progression switches the progression on, as every way of putting one in place from
// the editor does (playProgression). Message thread only.

#include "chords/ProgressionFile.h"
#include "editor/LibraryMenu.h"

class PluginCore;

namespace nuvel::editor
{
class ProgressionMenu : public LibraryMenu
{
public:
    explicit ProgressionMenu (PluginCore& plugin);

private:
    juce::String shownName() const override;
    juce::String nameToSaveAs() const override;
    juce::StringArray factoryNames() const override;
    juce::File userFolder() const override;
    void chooseOwn (int index) override;
    void chooseFactory (int index) override;
    juce::Result load (const juce::File& file, juce::String& name) override;
    juce::Result save (const juce::File& file) override;

    /** Plays what read gave, and names it; or passes on why not. */
    juce::Result play (const juce::Result& read, const NamedProgression& progression, juce::String& name);

    PluginCore& plugin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressionMenu)
};

/** Puts a progression in place and switches the progression on. */
void playProgression (PluginCore& plugin, const nuvel::Progression& progression, const juce::String& name);

/** The progression of a file a player hands over (dropped on the window): the chords of a MIDI
    file (.mid, .midi) or a progression file (.json); anything else is refused, saying why. */
juce::Result readProgressionFrom (const juce::File& file, NamedProgression& progression);
} // namespace nuvel::editor
