#pragma once

// LibraryMenu is the menu of a kind of thing a player keeps as files, chord sets, patterns or
// progressions, as the controller setup chooses profiles: an item or two of its own first, then
// the factory's, the player's own files (from their folder, listed anew as the menu opens), saving
// the one played now as a file, loading a file from elsewhere, and for a kind that can be read out
// of MIDI files, loading one of those. What became of a file (loaded, saved, or refused and why)
// goes to onNotice; a file refused changes nothing, and whatever was put in place goes to
// onChanged first. Each kind says what its items do.
//
// The file dialogs are open members, so tests answer them. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace nuvel::editor
{
class LibraryMenu : public juce::ComboBox
{
public:
    /** The texts of a kind of file. */
    struct Texts
    {
        juce::String noun;           // "chord set": "Playing the chord set Blue."
        juce::StringArray ownItems;  // first in the menu
        juce::String factoryHeading, userHeading, saveItem, loadItem;
        juce::String loadMidiItem {}; // none when empty
    };

    ~LibraryMenu() override;

    /** Shows the name of the one played now. */
    void refresh();

    /** The list is made anew as it opens, so the user's newest files are in it. */
    void showPopup() override;

    /** Chooses the menu's item with this text (a name, or an action's), as a click would. */
    void chooseItem (const juce::String& text);

    /** What to tell the player, and whether it is a failure, which should stay until read; an
        empty notice when the player chooses again, which puts the last one away. */
    std::function<void (const juce::String& notice, bool failed)> onNotice;

    /** Something was chosen, loaded or saved: the plug-in plays it now. */
    std::function<void()> onChanged;

    /** Asks for a file to save to (save true) or to load, starting at start; chosen gets none
        when cancelled. The framework's asynchronous file chooser. */
    std::function<void (bool save, const juce::File& start, std::function<void (const juce::File&)> chosen)> chooseFile;

    /** Asks for a MIDI file to load, starting at start; chosen gets none when cancelled. */
    std::function<void (const juce::File& start, std::function<void (const juce::File&)> chosen)> chooseMidiFile;

protected:
    LibraryMenu (const juce::String& name, Texts texts);

    /** What the menu shows now. */
    virtual juce::String shownName() const = 0;
    /** The name a file is first offered under, without its extension. */
    virtual juce::String nameToSaveAs() const = 0;
    virtual juce::StringArray factoryNames() const = 0;
    /** Where the player's own files are: its JSON files are the menu's. */
    virtual juce::File userFolder() const = 0;

    /** One of the kind's own items, or a factory one, by its index, is chosen and put in place. */
    virtual void chooseOwn (int index) = 0;
    virtual void chooseFactory (int index) = 0;
    /** Reads a file and plays what it holds, whose name goes to name; or says why not. */
    virtual juce::Result load (const juce::File& file, juce::String& name) = 0;
    /** Writes the one played now into a file, named after it. */
    virtual juce::Result save (const juce::File& file) = 0;

    /** Reads a MIDI file and plays what it holds, as load does; for a kind with a loadMidiItem. */
    std::function<juce::Result (const juce::File& file, juce::String& name)> loadMidi;

private:
    void fillItems();
    void choose (int id);
    /** Loads a file of the kind, or a MIDI file, and tells what became of it. */
    void loadAndTell (const juce::File& file, bool midi);
    void tellChanged();
    void saveAndTell (const juce::File& file);

    const Texts texts;
    juce::Array<juce::File> listedFiles;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryMenu)
};

/** The names of things with a name (a factory's chord sets or patterns), in their order. */
template <typename Named>
juce::StringArray namesOf (const std::vector<Named>& things)
{
    juce::StringArray names;
    for (const auto& thing : things)
        names.add (thing.name);
    return names;
}
} // namespace nuvel::editor
