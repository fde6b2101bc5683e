#pragma once

// NuvelChordsProcessor is the chord performer as a MIDI effect: put before any instrument, it
// turns every key into the chord Nuvel would play and sends its notes on as MIDI, note for note
// and sample for sample what Nuvel's synth would be given. What it adds to the plug-in core is
// the MIDI output and the pass-through: what it does not play (pitch bend, other controllers,
// pressure, program changes, system exclusive) passes on unchanged; notes, the sustain pedal and
// what the controller map takes do not. It has no audio and no sound parameters, and shares
// Nuvel's presets (their chord and performance settings) and saved state.
//
// Threads: as the core's; the audio thread never allocates, locks or waits.

#include "chords/PluginCore.h"
#include "plugins/MidiNoteSink.h"

#include <array>
#include <atomic>

class NuvelChordsProcessor : public PluginCore
{
public:
    /** The override replaces the per-user startup default file of the controller map (tests use it). */
    explicit NuvelChordsProcessor (const juce::File& controllerDefaultOverride = {});
    ~NuvelChordsProcessor() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    juce::AudioProcessorEditor* createEditor() override;

    /** The keys being sent, for the editor: key k is bit k % 64 of word k / 64. */
    std::array<std::atomic<uint64_t>, 2> keysOut {};

private:
    void finishBlock (juce::MidiBuffer& midi);

    MidiNoteSink midiOutput;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvelChordsProcessor)
};
