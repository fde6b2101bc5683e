/*
 * Runs a drop-down that offers built-in entries, the user's saved files, and the actions to save
 * and load. The item's id alone carries a choice: fillItems hands the ids out, and choose turns
 * them back into an index or an action. Loads and saves go through loadAndTell and saveAndTell,
 * which report by onNotice and, on success, by onChanged. refresh then writes the current name
 * back into the box, which would otherwise go on showing the item picked.
 */
#include "editor/LibraryMenu.h"

#include "chords/UserFolders.h"
#include "editor/ClipFiles.h"
#include "editor/Texts.h"

namespace nuvel::editor
{
namespace
{
// Each kind of item has its own band of ids, and 0 is left out because a combo box uses it for no
// selection. The third factory item is 102, and choose gets index 2 back by subtracting 100. Own
// items must stay within 90 and factory items within 100, or they run into the next band; files
// come last, as their number is open.
enum ItemId
{
    saveItem = 1,
    loadItem,
    loadMidiItem,
    firstOwnItem = 10,
    firstFactoryItem = 100,
    firstFileItem = 200
};
} // namespace

LibraryMenu::LibraryMenu (const juce::String& name, Texts kindTexts) : texts (std::move (kindTexts))
{
    setName (name);
    onChange = [this] { choose (getSelectedId()); };

    chooseFile = [this] (bool saving, const juce::File& start, std::function<void (const juce::File&)> chosen)
    {
        // The chooser is a member because launchAsync returns at once and the dialog needs its
        // object until it is answered.
        chooser = std::make_unique<juce::FileChooser> ((saving ? "Save the " : "Load a ") + texts.noun, start, "*.json");
        const auto mode = saving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                       | juce::FileBrowserComponent::warnAboutOverwriting
                                 : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        // A dismissed dialog yields an empty File, which the callbacks in choose test for.
        chooser->launchAsync (mode, [chosen] (const juce::FileChooser& dialog) { chosen (dialog.getResult()); });
    };

    chooseMidiFile = [this] (const juce::File& start, std::function<void (const juce::File&)> chosen)
    {
        chooser = std::make_unique<juce::FileChooser> ("Load the chords of a MIDI file", start, "*.mid;*.midi");
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [chosen] (const juce::FileChooser& dialog) { chosen (dialog.getResult()); });
    };
}

LibraryMenu::~LibraryMenu() = default;

void LibraryMenu::refresh()
{
    if (const auto shown = shownName(); getText() != shown)
        setText (shown, juce::dontSendNotification);
}

void LibraryMenu::fillItems()
{
    // Silent, as clearing also drops the selection and would otherwise call choose through
    // onChange.
    clear (juce::dontSendNotification);
    for (int i = 0; i < texts.ownItems.size(); ++i)
        addItem (texts.ownItems[i], firstOwnItem + i);

    addSectionHeading (texts.factoryHeading);
    const auto factory = factoryNames();
    for (int i = 0; i < factory.size(); ++i)
        addItem (factory[i], firstFactoryItem + i);

    // The list is kept because the file ids are positions in it: a choice then means the file that
    // was listed, even if the folder has changed since.
    listedFiles = userFolders::jsonFilesIn (userFolder());
    if (! listedFiles.isEmpty())
    {
        addSectionHeading (texts.userHeading);
        for (int i = 0; i < listedFiles.size(); ++i)
            addItem (listedFiles[i].getFileNameWithoutExtension(), firstFileItem + i);
    }

    addSeparator();
    addItem (texts.saveItem, saveItem);
    addItem (texts.loadItem, loadItem);
    if (texts.loadMidiItem.isNotEmpty())
        addItem (texts.loadMidiItem, loadMidiItem);
}

void LibraryMenu::showPopup()
{
    // Filling on each opening picks up files added meanwhile. It also clears the box's text, so
    // refresh has to follow.
    fillItems();
    refresh();
    juce::ComboBox::showPopup();
}

// Chooses by the text shown, without opening the popup. The first item with that text wins, the
// save and load actions count as items too, and an unknown text does nothing.
void LibraryMenu::chooseItem (const juce::String& text)
{
    fillItems();
    for (int i = 0; i < getNumItems(); ++i)
        if (getItemText (i) == text)
        {
            choose (getItemId (i));
            return;
        }
}

void LibraryMenu::choose (int id)
{
    // Whatever is chosen, what was told of the last choice has been read.
    if (onNotice)
        onNotice ({}, false);

    // The dialogs answer after this function has returned, when the menu may be gone; the pointer
    // is then null and the answer is dropped.
    const SafePointer<LibraryMenu> menu (this);
    if (id >= firstOwnItem && id < firstOwnItem + texts.ownItems.size())
    {
        chooseOwn (id - firstOwnItem);
        tellChanged();
    }
    else if (id >= firstFactoryItem && id < firstFactoryItem + factoryNames().size())
    {
        chooseFactory (id - firstFactoryItem);
        tellChanged();
    }
    else if (id >= firstFileItem && id < firstFileItem + listedFiles.size())
    {
        loadAndTell (listedFiles[id - firstFileItem], false);
    }
    else if (id == saveItem)
    {
        chooseFile (true, userFolder().getChildFile (juce::File::createLegalFileName (nameToSaveAs()) + ".json"), [menu] (const juce::File& file)
        {
            // The extension is set whatever was typed: "Warm" and "Warm.txt" both become
            // "Warm.json".
            if (menu != nullptr && file != juce::File())
                menu->saveAndTell (file.withFileExtension (".json"));
        });
    }
    else if (id == loadItem)
    {
        chooseFile (false, userFolder(), [menu] (const juce::File& file)
        {
            if (menu != nullptr && file != juce::File())
                menu->loadAndTell (file, false);
        });
    }
    else if (id == loadMidiItem && loadMidi)
    {
        // Where MIDI files are: the folder a take was saved to last, the music folder, or home.
        chooseMidiFile (ClipFiles::saveFolder(), [menu] (const juce::File& file)
        {
            if (menu != nullptr && file != juce::File())
                menu->loadAndTell (file, true);
        });
    }

    // Runs while a dialog is still open, so the box does not show the name of the load or save
    // action meanwhile.
    refresh();
}

// midi may be true only where loadMidi is set, which choose checks before it opens the dialog. A
// failed load sends no onChanged, only a notice marked as a failure.
void LibraryMenu::loadAndTell (const juce::File& file, bool midi)
{
    juce::String name;
    const auto outcome = midi ? loadMidi (file, name) : load (file, name);
    if (outcome.wasOk())
        tellChanged();

    if (onNotice)
        onNotice (outcome.wasOk() ? playingText (texts.noun, name)
                                  : "Could not load " + file.getFileName() + ": " + outcome.getErrorMessage(),
                  outcome.failed());
    refresh();
}

void LibraryMenu::saveAndTell (const juce::File& file)
{
    const auto written = save (file);
    // A save counts as a change too, and listeners hear of it before the notice is given.
    if (written.wasOk())
        tellChanged();

    if (onNotice)
        onNotice (written.wasOk() ? "Saved " + file.getFileName() + "." : written.getErrorMessage(), written.failed());
    refresh();
}

void LibraryMenu::tellChanged()
{
    if (onChanged)
        onChanged();
}
} // namespace nuvel::editor
