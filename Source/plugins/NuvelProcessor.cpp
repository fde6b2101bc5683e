/*
 * Plays each audio block through the performer, which calls back into SynthOutput to sound the
 * synth. processBlock points SynthOutput at the block's two channels before playBlock, and render
 * then adds sound there from the values cached in soundSettings. Note calls reach the synth first,
 * then the observer if one is set.
 */
#include "plugins/NuvelProcessor.h"

#include "editor/NuvelEditor.h"

using parameterTable::row;

namespace
{
constexpr PluginCore::Identity nuvelIdentity { "Nuvel", true, 8.0 };
} // namespace

// The core's performer keeps a reference to the synth's sink, which is only used once blocks
// are played, long after construction.
NuvelProcessor::NuvelProcessor (const juce::File& controllerDefaultOverride)
    : PluginCore (nuvelIdentity, synthOutput, controllerDefaultOverride)
{
}

NuvelProcessor::~NuvelProcessor() = default;

juce::AudioProcessorEditor* NuvelProcessor::createEditor()
{
    return new NuvelEditor (*this, outputLevel);
}

void NuvelProcessor::observeNotes (nuvel::NoteSink* observer)
{
    synthOutput.observer = observer;
}

void NuvelProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    synth.prepare (newSampleRate, samplesPerBlock);
    preparePerformance (newSampleRate);
}

void NuvelProcessor::releaseResources()
{
    synth.allNotesOff (true);
}

void NuvelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    // With fewer than two channels the block stays silent and its MIDI is dropped; playBlock does
    // not run and outputLevel keeps its last value.
    if (buffer.getNumChannels() < 2)
    {
        midi.clear();
        return;
    }

    const auto numSamples = buffer.getNumSamples();
    synthOutput.left = buffer.getWritePointer (0);
    synthOutput.right = buffer.getWritePointer (1);
    synthOutput.addedSound = false;

    // The instrument plays every note itself and sends no MIDI on.
    playBlock (midi, numSamples, nullptr);
    midi.clear();

    // The louder channel's peak: 0.2 left and 0.5 right store 0.5. When nothing was added the
    // buffer is still zeros, so the scan is skipped.
    outputLevel.store (synthOutput.addedSound ? juce::jmax (buffer.getMagnitude (0, 0, numSamples), buffer.getMagnitude (1, 0, numSamples))
                                              : 0.0f);
}

void NuvelProcessor::refreshSound()
{
    // Each row is a template argument, so ids are looked up while compiling and the audio thread
    // searches no strings.
    soundSettings.engine = integerValue<row ("engine")>();
    soundSettings.attack = value<row ("attack")>();
    soundSettings.release = value<row ("release")>();
    soundSettings.tone = value<row ("tone")>();
    soundSettings.colour = value<row ("colour")>();
    soundSettings.chorus = value<row ("chorus")>();
    soundSettings.delay = value<row ("delay")>();
    soundSettings.reverb = value<row ("reverb")>();
    soundSettings.bassLevel = value<row ("bassLevel")>();
    soundSettings.volume = value<row ("volume")>();
    soundSettings.tempo = performer.tempo();
}

void NuvelProcessor::SynthOutput::render (int startSample, int numSamples)
{
    // The synth call must stay left of the ||: swapped, short-circuiting would skip rendering
    // every stretch after the first that added sound.
    addedSound = processor.synth.render (left, right, startSample, numSamples, processor.soundSettings) || addedSound;
}

void NuvelProcessor::SynthOutput::startNote (int note, float velocity, bool bass, int channel, int position)
{
    // The synth is given no position, so the samples before this note must already be rendered.
    processor.synth.noteOn (note, velocity, bass);

    if (observer != nullptr)
        observer->startNote (note, velocity, bass, channel, position);
}

void NuvelProcessor::SynthOutput::stopNote (int note, bool bass, int channel, int position)
{
    // A velocity of 0 releases every voice of that note into its release stage.
    processor.synth.noteOn (note, 0.0f, bass);

    if (observer != nullptr)
        observer->stopNote (note, bass, channel, position);
}

void NuvelProcessor::SynthOutput::stopAllNotes (int position)
{
    processor.synth.allNotesOff (true);

    if (observer != nullptr)
        observer->stopAllNotes (position);
}

void NuvelProcessor::SynthOutput::releaseAllNotes (int position)
{
    // Passes false where stopAllNotes passes true; the observer gets the matching call, so it can
    // tell the two apart.
    processor.synth.allNotesOff (false);

    if (observer != nullptr)
        observer->releaseAllNotes (position);
}
