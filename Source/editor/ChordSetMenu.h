#pragma once

// ChordSetMenu chooses the chord set the plug-in plays, as the controller setup chooses profiles:
// no set, one of the factory sets, one of the user's own files (from their chord set folder), or
// a file loaded from elsewhere; and it saves the set played now as a file. Choosing a set switches
// Custom chords on. What became of a file (loaded, saved, or refused and why) goes to onNotice.
//
// The file dialogs are an open member, so tests answer them. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class PluginCore;

namespace nuvel::editor
{
class ChordSetMenu : public juce::ComboBox
{
public:
    explicit ChordSetMenu (PluginCore& plugin);
    ~ChordSetMenu() override;

    /** Shows the name of the set played now. */
    void refresh();

    /** The list is made anew as it opens, so the user's newest files are in it. */
    void showPopup() override;

    /** Chooses the menu's item with this text (a set's name, or an action's), as a click would. */
    void chooseItem (const juce::String& text);

    /** What to tell the player, and whether it is a failure, which should stay until read; an
        empty notice when the player chooses again, which puts the last one away. */
    std::function<void (const juce::String& notice, bool failed)> onNotice;

    /** Asks for a file to save to (save true) or to load, starting at start; chosen gets none
        when cancelled. The framework's asynchronous file chooser. */
    std::function<void (bool save, const juce::File& start, std::function<void (const juce::File&)> chosen)> chooseFile;

private:
    void fillItems();
    void choose (int id);
    void load (const juce::File& file);
    void save (const juce::File& file);

    PluginCore& plugin;
    juce::Array<juce::File> listedFiles;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordSetMenu)
};
} // namespace nuvel::editor
