#pragma once

// NuvelChordsProcessor is Nuvel's chord engine as a MIDI effect: put before any instrument, it
// turns every key into the chord Nuvel would play and sends its notes on as MIDI, note for note
// and sample for sample what Nuvel's synth would be given. What it does not play (pitch bend,
// other controllers, pressure, program changes, system exclusive) passes on unchanged; notes,
// the sustain pedal and what the controller map takes do not. It has no audio and no sound
// parameters, and shares Nuvel's presets (their chord and performance settings) and saved state.
//
// Threads: as Nuvel's; the audio thread never allocates, locks or waits.

#include "chords/ChordEngine.h"
#include "instruments/ControllerMap.h"
#include "plugins/MidiNoteSink.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class NuvelChordsProcessor : public juce::AudioProcessor
{
public:
    /** The override replaces the per-user startup default file of the controller map (tests use it). */
    explicit NuvelChordsProcessor (const juce::File& controllerDefaultOverride = {});
    ~NuvelChordsProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

private:
    void finishBlock (juce::MidiBuffer& midi);

    // Declared before the chord engine, which plays into it.
    MidiNoteSink midiOutput;

public:
    /** The keys being sent, for the editor: key k is bit k % 64 of word k / 64. */
    std::array<std::atomic<uint64_t>, 2> keysOut {};

    juce::AudioProcessorValueTreeState parameters;
    instruments::ControllerMap controllerMap;
    juce::MidiKeyboardState keyboardState;
    ChordEngine chords;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvelChordsProcessor)
};
