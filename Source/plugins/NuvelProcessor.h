#pragma once

// NuvelProcessor is the instrument: the plug-in core's chord performer plays into its 48-voice
// synth, rendered in stretches cut at every MIDI event, step and gate-off, so that all timing is
// exact to the sample. What it adds to the core is the synth, its sound parameters (read once a
// block and whenever a controller knob moves one) and the output level for the editor's meter.
//
// Threads: as the core's; the audio thread never allocates, locks or waits.

#include "chords/PluginCore.h"
#include "engine/SoundSettings.h"
#include "engine/Synth.h"

#include <atomic>

class NuvelProcessor : public PluginCore
{
public:
    static constexpr int numParameters = (int) parameterTable::ids.size();

    /** The override replaces the per-user startup default file of the controller map (tests use it). */
    explicit NuvelProcessor (const juce::File& controllerDefaultOverride = {});
    ~NuvelProcessor() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    juce::AudioProcessorEditor* createEditor() override;

    /** Every note the synth is given is also handed to this sink (the renderer records what was
        played with it); null for none. Set while no block is processed. */
    void observeNotes (nuvel::NoteSink* observer);

    // Shared with the editor.
    std::atomic<float> outputLevel { 0.0f };

private:
    friend class ProcessorProbe;

    void refreshSound() override;

    // The synth as the performer's sink: notes start and release voices, time renders them
    // into the block.
    class SynthOutput : public nuvel::NoteSink
    {
    public:
        explicit SynthOutput (NuvelProcessor& owner) : processor (owner) {}

        void render (int startSample, int numSamples) override;
        void startNote (int note, float velocity, bool bass, int channel, int position) override;
        void stopNote (int note, bool bass, int channel, int position) override;
        void stopAllNotes (int position) override;
        void releaseAllNotes (int position) override;

        float* left = nullptr;
        float* right = nullptr;
        bool addedSound = false; // in this block: until then the cleared block holds only zeros
        nuvel::NoteSink* observer = nullptr;

    private:
        NuvelProcessor& processor;
    };

    nuvel::Synth synth;
    nuvel::SoundSettings soundSettings;
    SynthOutput synthOutput { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvelProcessor)
};
