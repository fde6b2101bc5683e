#include "editor/ChordSetMenu.h"

#include "chords/ChordSetFile.h"
#include "chords/FactoryChordSets.h"
#include "chords/PluginCore.h"
#include "editor/Widgets.h"

namespace nuvel::editor
{
namespace
{
enum ItemId
{
    noSetItem = 1,
    saveItem,
    loadItem,
    firstFactoryItem = 100,
    firstFileItem = 200
};

const char* const noSet = "No chord set";
const char* const saveText = "Save this set as a file...";
const char* const loadText = "Load a chord set file...";
} // namespace

ChordSetMenu::ChordSetMenu (PluginCore& pluginToServe) : plugin (pluginToServe)
{
    setName ("Chord set");
    setTooltip ("The chords your keys hold while Custom chords is on: a factory set, one of your own, or none. "
                "LEARN teaches a key a chord.");
    onChange = [this] { choose (getSelectedId()); };

    chooseFile = [this] (bool saving, const juce::File& start, std::function<void (const juce::File&)> chosen)
    {
        chooser = std::make_unique<juce::FileChooser> (saving ? "Save the chord set" : "Load a chord set", start, "*.json");
        const auto mode = saving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                       | juce::FileBrowserComponent::warnAboutOverwriting
                                 : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        chooser->launchAsync (mode, [chosen] (const juce::FileChooser& dialog) { chosen (dialog.getResult()); });
    };

    fillItems();
    refresh();
}

ChordSetMenu::~ChordSetMenu() = default;

void ChordSetMenu::refresh()
{
    const auto& name = plugin.chordSetName();
    const auto shown = name.isNotEmpty() ? name : juce::String (plugin.chordSet().isEmpty() ? noSet : "Chords of this project");
    if (getText() != shown)
        setText (shown, juce::dontSendNotification);
}

void ChordSetMenu::fillItems()
{
    clear (juce::dontSendNotification);
    addItem (noSet, noSetItem);

    addSectionHeading ("Factory sets");
    const auto& factory = factoryChordSets();
    for (size_t i = 0; i < factory.size(); ++i)
        addItem (factory[i].name, firstFactoryItem + (int) i);

    listedFiles = chordSetFiles::userFiles();
    if (! listedFiles.isEmpty())
    {
        addSectionHeading ("Your sets");
        for (int i = 0; i < listedFiles.size(); ++i)
            addItem (listedFiles[i].getFileNameWithoutExtension(), firstFileItem + i);
    }

    addSeparator();
    addItem (saveText, saveItem);
    addItem (loadText, loadItem);
}

void ChordSetMenu::showPopup()
{
    fillItems();
    refresh();
    juce::ComboBox::showPopup();
}

void ChordSetMenu::chooseItem (const juce::String& text)
{
    fillItems();
    for (int i = 0; i < getNumItems(); ++i)
        if (getItemText (i) == text)
            choose (getItemId (i));
}

void ChordSetMenu::choose (int id)
{
    const auto folder = chordSetFiles::userFolder();
    const auto& factory = factoryChordSets();

    // Whatever is chosen, what was told of the last choice has been read.
    if (onNotice)
        onNotice ({}, false);

    if (id == noSetItem)
    {
        plugin.setChordSet ({}, {});
    }
    else if (id >= firstFactoryItem && id < firstFactoryItem + (int) factory.size())
    {
        const auto& set = factory[(size_t) (id - firstFactoryItem)];
        plugin.setChordSet (set.chords, set.name);
        setAsCompleteGesture (plugin.parameters, "customChords", 1.0f);
    }
    else if (id >= firstFileItem && id < firstFileItem + listedFiles.size())
    {
        load (listedFiles[id - firstFileItem]);
    }
    else if (id == saveItem)
    {
        const auto name = plugin.chordSetName().isNotEmpty() ? plugin.chordSetName() : juce::String ("My chords");
        chooseFile (true, folder.getChildFile (juce::File::createLegalFileName (name) + ".json"),
                    [menu = juce::Component::SafePointer<ChordSetMenu> (this)] (const juce::File& file)
                    {
                        if (menu != nullptr && file != juce::File())
                            menu->save (file.withFileExtension (".json"));
                    });
    }
    else if (id == loadItem)
    {
        chooseFile (false, folder, [menu = juce::Component::SafePointer<ChordSetMenu> (this)] (const juce::File& file)
        {
            if (menu != nullptr && file != juce::File())
                menu->load (file);
        });
    }

    refresh();
}

void ChordSetMenu::load (const juce::File& file)
{
    NamedChordSet set;
    const auto read = chordSetFiles::read (file, set);

    if (read.wasOk())
    {
        plugin.setChordSet (set.chords, set.name);
        setAsCompleteGesture (plugin.parameters, "customChords", 1.0f);
    }

    if (onNotice)
        onNotice (read.wasOk() ? "Playing the chord set " + set.name + "."
                               : "Could not load " + file.getFileName() + ": " + read.getErrorMessage(),
                  read.failed());
    refresh();
}

void ChordSetMenu::save (const juce::File& file)
{
    // The set is named after the file it is saved as, as the menu will list it.
    NamedChordSet set { file.getFileNameWithoutExtension(), plugin.chordSet() };
    const auto written = chordSetFiles::write (file, set);

    if (written.wasOk())
        plugin.setChordSet (set.chords, set.name);

    if (onNotice)
        onNotice (written.wasOk() ? "Saved " + file.getFileName() + "." : written.getErrorMessage(), written.failed());
    refresh();
}
} // namespace nuvel::editor
