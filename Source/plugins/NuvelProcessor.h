#pragma once

// NuvelProcessor is the instrument the host talks to: its chord engine turns incoming keys into
// chords and its 48-voice synth plays them, rendered in stretches cut at every MIDI event, step
// and gate-off, so that all timing is exact to the sample. It owns the parameters, the controller
// map, the on-screen keyboard's state, the chord engine and the synth, and is where they meet.
//
// Threads: the audio thread runs processBlock and everything below it and never allocates,
// locks or waits; the message thread reaches it through the parameters and the chord engine's
// atomics (see ChordEngine).

#include "chords/ChordEngine.h"
#include "chords/ParameterIds.h"
#include "engine/SoundSettings.h"
#include "engine/Synth.h"
#include "instruments/ControllerMap.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class NuvelProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numParameters = (int) parameterTable::ids.size();

    /** The override replaces the per-user startup default file of the controller map (tests use it). */
    explicit NuvelProcessor (const juce::File& controllerDefaultOverride = {});
    ~NuvelProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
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

    /** Every note the synth is given is also handed to this sink (the renderer records what was
        played with it); null for none. Set while no block is processed. */
    void observeNotes (NoteSink* observer);

private:
    friend class ProcessorProbe;

    // The synth as the chord engine's sink: notes start and release voices, time renders them
    // into the block, and the sound settings are read from the parameters when they may have changed.
    class SynthOutput : public NoteSink
    {
    public:
        explicit SynthOutput (NuvelProcessor& owner) : processor (owner) {}

        void render (int startSample, int numSamples) override;
        void startNote (int note, float velocity, bool bass, int channel, int position) override;
        void stopNote (int note, bool bass, int channel, int position) override;
        void stopAllNotes (int position) override;
        void refreshSound() override;

        float* left = nullptr;
        float* right = nullptr;
        NoteSink* observer = nullptr;

    private:
        NuvelProcessor& processor;
    };

    // Declared before the chord engine, which plays into them.
    nuvel::Synth synth;
    nuvel::SoundSettings soundSettings;
    SynthOutput synthOutput { *this };

public:
    // Shared with the editor and other threads.
    std::atomic<float> outputLevel { 0.0f };

    juce::AudioProcessorValueTreeState parameters;
    instruments::ControllerMap controllerMap;
    juce::MidiKeyboardState keyboardState;
    ChordEngine chords;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvelProcessor)
};
