/*
 * Turns the processor's progression into something to play, a single held tonic, or something to
 * save, the text of a progression file.
 */
#include "ProgressionSetup.h"

#include "chords/ProgressionFile.h"

namespace render
{
TimedEvents progressionPass (const NuvelProcessor& processor, const RenderOptions& options)
{
    // The host's transport at the render's first sample, as its play head gives it there.
    nuvel::HostTransport host;
    // Without a host tempo the transport keeps its default values, matching a render that has no
    // play head.
    if (options.hostTempo)
    {
        host.playing = options.transportPlaying;
        host.hasTempo = true;
        host.tempo = *options.hostTempo;
        host.hasPosition = true;
    }

    const auto tonic = processor.progression().tonic;
    const auto pass = processor.progressionPass (tonic, host, options.sampleRate);
    // The pass length comes in samples: 384000 at 48000 Hz puts the note-off at 8 seconds.
    return { juce::MidiMessage::noteOn (1, tonic, (juce::uint8) 100).withTimeStamp (0.0),
             juce::MidiMessage::noteOff (1, tonic).withTimeStamp ((double) pass.samples / options.sampleRate) };
}

juce::Result progressionFile (const NuvelProcessor& processor, juce::MemoryBlock& file)
{
    if (processor.progression().isEmpty())
        return juce::Result::fail ("--progression-out: the instrument has no progression to write (give --progression-from or --progression)");

    // The byte count leaves out the terminating zero, so the file ends with its text.
    const auto text = progressionFiles::fileText ({ processor.progressionName(), processor.progression() });
    file.replaceAll (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return juce::Result::ok();
}
} // namespace render
