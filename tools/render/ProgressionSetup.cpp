#include "ProgressionSetup.h"

#include "chords/ProgressionFromMidi.h"

namespace render
{
namespace
{
using Reader = juce::Result (*) (const juce::File&, NamedProgression&);

/** Reads a progression and plays with it, the progression switch on where the instrument has it. */
juce::Result play (NuvelProcessor& processor, const juce::File& file, Reader read, const juce::String& refusal)
{
    NamedProgression progression;
    if (const auto result = read (file, progression); result.failed())
        return juce::Result::fail (refusal + file.getFullPathName() + ": " + result.getErrorMessage());

    processor.setProgression (progression.progression, progression.name);
    if (auto* progressionSwitch = processor.parameters.getParameter ("progression"))
        progressionSwitch->setValueNotifyingHost (1.0f);
    return juce::Result::ok();
}
} // namespace

juce::Result loadProgression (NuvelProcessor& processor, const juce::File& file)
{
    return play (processor, file, progressionFiles::read, "cannot play the progression ");
}

juce::Result loadProgressionFromMidi (NuvelProcessor& processor, const juce::File& file)
{
    return play (processor, file, progressionFiles::readMidiFile, "cannot read chords from ");
}

TimedEvents progressionPass (const NuvelProcessor& processor, const RenderOptions& options)
{
    // The host's transport at the render's first sample, as its play head gives it there.
    nuvel::HostTransport host;
    if (options.hostTempo)
    {
        host.playing = options.transportPlaying;
        host.hasTempo = true;
        host.tempo = *options.hostTempo;
        host.hasPosition = true;
    }

    const auto tonic = processor.progression().tonic;
    const auto pass = processor.progressionPass (tonic, host, options.sampleRate);
    return { juce::MidiMessage::noteOn (1, tonic, (juce::uint8) 100).withTimeStamp (0.0),
             juce::MidiMessage::noteOff (1, tonic).withTimeStamp ((double) pass.samples / options.sampleRate) };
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
