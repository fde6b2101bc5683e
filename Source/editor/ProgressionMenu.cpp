/*
 * Connects the choices of LibraryMenu to the plug-in's progression. Factory choices and files that
 * read well end in playProgression, which sets progression and name and then turns the switch on;
 * clearing and saving call setProgression alone and leave the switch as it was. The name shown is
 * asked of the plug-in on each call, with no copy kept here. TakeStrip uses playProgression too,
 * so a take ends in the same state.
 */
#include "editor/ProgressionMenu.h"

#include "chords/FactoryProgressions.h"
#include "chords/PluginCore.h"
#include "chords/ProgressionFromMidi.h"
#include "editor/Widgets.h"

namespace nuvel::editor
{
namespace
{
const char* const noProgression = "No progression";
} // namespace

ProgressionMenu::ProgressionMenu (PluginCore& pluginToServe)
    : LibraryMenu ("Progression", { "progression", { noProgression }, "Factory progressions", "Your progressions", "Save this progression as a file...",
                                    "Load a progression file...", "Load the chords of a MIDI file..." }),
      plugin (pluginToServe)
{
    setTooltip ("The chords one key plays while the progression is on: a factory progression, one of your own, "
                "or the chords of a MIDI file.");
    loadMidi = [this] (const juce::File& file, juce::String& name)
    {
        // play takes read by reference, so it sees what readMidiFile filled in, whichever argument
        // is evaluated first.
        NamedProgression read;
        return play (progressionFiles::readMidiFile (file, read), read, name);
    };
    // Called here because virtual calls reach this class's overrides only once the LibraryMenu
    // part is built, and plugin is bound by now.
    refresh();
}

juce::String ProgressionMenu::shownName() const
{
    // A name wins; without one, a progression that has chords is still told apart from none.
    if (plugin.progressionName().isNotEmpty())
        return plugin.progressionName();
    return plugin.progression().isEmpty() ? noProgression : "Progression of this project";
}

juce::String ProgressionMenu::nameToSaveAs() const
{
    return plugin.progressionName().isNotEmpty() ? plugin.progressionName() : juce::String ("My progression");
}

juce::StringArray ProgressionMenu::factoryNames() const
{
    return namesOf (factoryProgressions());
}

juce::File ProgressionMenu::userFolder() const
{
    return progressionFiles::userFolder();
}

void ProgressionMenu::chooseOwn (int)
{
    // No progression: a key plays its own chord again, whatever the switch.
    plugin.setProgression ({}, {});
}

void ProgressionMenu::chooseFactory (int index)
{
    // The index goes unchecked into the list, so it must be a position in factoryProgressions().
    const auto& chosen = factoryProgressions()[(size_t) index];
    playProgression (plugin, chosen.progression, chosen.name);
}

juce::Result ProgressionMenu::play (const juce::Result& read, const NamedProgression& progression, juce::String& name)
{
    // On a failed read the plug-in and name stay as they were, and the caller gets the reason.
    if (read.wasOk())
    {
        playProgression (plugin, progression.progression, progression.name);
        name = progression.name;
    }
    return read;
}

juce::Result ProgressionMenu::load (const juce::File& file, juce::String& name)
{
    NamedProgression read;
    return play (progressionFiles::read (file, read), read, name);
}

juce::Result ProgressionMenu::save (const juce::File& file)
{
    // The progression is named after the file it is saved as, as the menu will list it.
    const NamedProgression named { progressionFiles::nameOfFile (file), plugin.progression() };
    const auto written = progressionFiles::write (file, named);
    // The new name is taken on only once the file is written; a failed write leaves the
    // progression under its old name.
    if (written.wasOk())
        plugin.setProgression (named.progression, named.name);
    return written;
}

void playProgression (PluginCore& plugin, const nuvel::Progression& progression, const juce::String& name)
{
    // The progression goes in first, so that turning the switch on does not start the previous
    // one.
    plugin.setProgression (progression, name);
    setAsCompleteGesture (plugin.parameters, "progression", 1.0f);
}

juce::Result readProgressionFrom (const juce::File& file, NamedProgression& progression)
{
    // The extension alone picks the reader, in upper or lower case; the reader then judges the
    // contents.
    if (file.hasFileExtension (".mid;.midi"))
        return progressionFiles::readMidiFile (file, progression);
    if (file.hasFileExtension (".json"))
        return progressionFiles::read (file, progression);
    return juce::Result::fail ("Only the chords of a MIDI file (.mid) or a progression file (.json) become the progression.");
}
} // namespace nuvel::editor
