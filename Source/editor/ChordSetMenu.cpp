/*
 * Supplies the chord set menu's entries and carries out its choices, with the plug-in holding the
 * set being played. Factory and file choices both go through play(), which also turns Custom
 * chords on. Choosing no set and saving leave that switch alone.
 */
#include "editor/ChordSetMenu.h"

#include "chords/ChordSetFile.h"
#include "chords/FactoryChordSets.h"
#include "chords/PluginCore.h"
#include "editor/Widgets.h"

namespace nuvel::editor
{
namespace
{
const char* const noSet = "No chord set";
} // namespace

ChordSetMenu::ChordSetMenu (PluginCore& pluginToServe)
    : LibraryMenu ("Chord set", { "chord set", { noSet }, "Factory sets", "Your sets", "Save this set as a file...", "Load a chord set file..." }),
      plugin (pluginToServe)
{
    setTooltip ("The chords your keys hold while Custom chords is on: a factory set, one of your own, or none. "
                "LEARN teaches a key a chord.");
    // Only from this body on do virtual calls reach the overrides below, with plugin bound.
    refresh();
}

juce::String ChordSetMenu::shownName() const
{
    // An unnamed set that still has chords is shown as the project's own.
    const auto& name = plugin.chordSetName();
    return name.isNotEmpty() ? name : juce::String (plugin.chordSet().isEmpty() ? noSet : "Chords of this project");
}

juce::String ChordSetMenu::nameToSaveAs() const
{
    return plugin.chordSetName().isNotEmpty() ? plugin.chordSetName() : juce::String ("My chords");
}

juce::StringArray ChordSetMenu::factoryNames() const
{
    return namesOf (factoryChordSets());
}

juce::File ChordSetMenu::userFolder() const
{
    return chordSetFiles::userFolder();
}

void ChordSetMenu::chooseOwn (int)
{
    // The one own entry is "No chord set", so the index is not needed.
    plugin.setChordSet ({}, {});
}

void ChordSetMenu::chooseFactory (int index)
{
    play (factoryChordSets()[(size_t) index]);
}

juce::Result ChordSetMenu::load (const juce::File& file, juce::String& name)
{
    NamedChordSet set;
    const auto read = chordSetFiles::read (file, set);
    // A failed read leaves the current set playing and name untouched.
    if (read.wasOk())
    {
        play (set);
        name = set.name;
    }
    return read;
}

void ChordSetMenu::play (const NamedChordSet& set)
{
    // The chords go in first, so the switch turns on with the new set in place.
    plugin.setChordSet (set.chords, set.name);
    setAsCompleteGesture (plugin.parameters, "customChords", 1.0f);
}

juce::Result ChordSetMenu::save (const juce::File& file)
{
    // The set is named after the file it is saved as, as the menu will list it.
    NamedChordSet set { file.getFileNameWithoutExtension(), plugin.chordSet() };
    const auto written = chordSetFiles::write (file, set);
    // The set takes its new name only once the file is written.
    if (written.wasOk())
        plugin.setChordSet (set.chords, set.name);
    return written;
}
} // namespace nuvel::editor
