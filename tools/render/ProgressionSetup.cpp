#include "ProgressionSetup.h"

#include "chords/ProgressionFromMidi.h"

namespace render
{
namespace
{
/** Puts the progression in place and switches the progression on, where the instrument has the switch. */
void play (NuvelProcessor& processor, const NamedProgression& progression)
{
    processor.setProgression (progression.progression, progression.name);
    if (auto* progressionSwitch = processor.parameters.getParameter ("progression"))
        progressionSwitch->setValueNotifyingHost (1.0f);
}
} // namespace

juce::Result loadProgression (NuvelProcessor& processor, const juce::File& file)
{
    NamedProgression progression;
    if (const auto read = progressionFiles::read (file, progression); read.failed())
        return juce::Result::fail ("cannot play the progression " + file.getFullPathName() + ": " + read.getErrorMessage());

    play (processor, progression);
    return juce::Result::ok();
}

juce::Result loadProgressionFromMidi (NuvelProcessor& processor, const juce::File& file)
{
    NamedProgression progression;
    if (const auto read = progressionFiles::readMidiFile (file, progression); read.failed())
        return juce::Result::fail ("cannot read chords from " + file.getFullPathName() + ": " + read.getErrorMessage());

    play (processor, progression);
    return juce::Result::ok();
}

juce::Result progressionFile (const NuvelProcessor& processor, juce::MemoryBlock& file)
{
    if (processor.progression().isEmpty())
        return juce::Result::fail ("--progression-out: the instrument has no progression to write (give --progression-from or --progression)");

    const auto text = progressionFiles::fileText ({ processor.progressionName(), processor.progression() });
    file.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return juce::Result::ok();
}
} // namespace render
