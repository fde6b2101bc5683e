#pragma once

// NuvelProcessor is the object a host talks to: it owns the parameters, the synth and every
// piece of chord and performance state, turns incoming keys into chords and renders them in
// stretches cut at every MIDI event, step and gate-off, so that all timing is exact to the sample.
//
// Threads: the audio thread runs processBlock and everything below it and never allocates,
// locks or waits. The message thread (editor, presets, saved state) talks to it only through
// the parameters' atomic raw values and the atomics declared below; work that must not race
// with the audio thread is requested through resetRequested or panicRequested and carried out
// at the start of the next block.

#include "ParameterIds.h"
#include "engine/Chord.h"
#include "engine/SoundSettings.h"
#include "engine/Synth.h"
#include "instruments/ControllerMap.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <cstdint>

class NuvelProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numParameters = (int) parameterTable::ids.size();
    static constexpr int parameterSlots = 64;
    static constexpr int numChannels = 16;
    static constexpr int numNotes = 128;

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

    // Parameters.
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameters();
    float value (const char* id) const noexcept;
    void setMidiParameter (const char* id, float realValue, bool gesture);

    // Harmony: the one-extension rule, the fingerprint of the harmony settings, the chord's name.
    void normalizeExtensions (bool preferNew);
    void setExtensionSelection (int index, bool gesture);
    void selectExtension (int index);
    int64_t harmonyFingerprint() const noexcept;
    juce::String getChordDescription() const;

    // Factory presets.
    void loadPreset (int index);

    /** The chord note an arpeggio plays at a step: up, down, or bounce (up and back down). */
    static int arpeggioIndex (int mode, int step, int chordSize) noexcept;

    // The legacy controller parameters, applied to the controller map whenever they change.
    int64_t legacyControllerFingerprint() const noexcept;
    void syncLegacyControllers();

    // Shared with the editor and other threads.
    std::atomic<float> outputLevel { 0.0f };
    std::atomic<int> soundingRoot { -1 };
    std::atomic<int> currentProgram { 0 };

    juce::AudioProcessorValueTreeState parameters;
    instruments::ControllerMap controllerMap;
    juce::MidiKeyboardState keyboardState;
    std::atomic<int64_t> legacyFingerprint { 0 };

    std::atomic<int> extensionMask { 0 };
    std::atomic<int> selectedExtension { -1 };
    std::atomic<bool> panicRequested { false };
    std::atomic<bool> resetRequested { false };

private:
    // Held by the message thread while a preset or a saved state is loaded, which changes the
    // settings one by one: it first waits for a block in progress to end, and the blocks that
    // start meanwhile build no chord from half of the settings and leave the legacy bridge and
    // the controller map alone. Its end requests the performance reset.
    class LoadScope
    {
    public:
        explicit LoadScope (NuvelProcessor& processorToHold);
        ~LoadScope();

    private:
        NuvelProcessor& processor;
    };

    std::atomic<int> loadsRunning { 0 };
    std::atomic<bool> blockRunning { false };

    friend class ProcessorProbe;

    int parameterIndex (const char* id) const noexcept;
    bool isOn (const char* id) const noexcept { return value (id) > 0.5f; }
    int integerValue (const char* id) const noexcept { return static_cast<int> (value (id)); }

    void alignHostValues();
    void advance (float* left, float* right, int startSample, int numSamples);
    void resetPerformance();
    void updateSound();

    // Note input and the performance scheduler.
    bool handleController (const juce::MidiMessage& message);
    void handleMidi (const juce::MidiMessage& message);
    void triggerChord (int note, float velocity);
    void releaseChord();
    void resumeHeldChord();
    void playStep();
    void releaseStepNotes();
    void releaseBassNote();
    void startStepNote (int note);

    nuvel::Synth synth;
    nuvel::SoundSettings soundSettings;
    nuvel::Chord previousChord;

    std::array<std::atomic<float>*, parameterSlots> rawValues {};
    std::array<juce::RangedAudioParameter*, parameterSlots> parameterObjects {};

    double sampleRate = 44100.0;
    double tempo = 120.0;

    std::array<int, nuvel::Chord::maxNotes> chordNotes {};
    std::array<int, nuvel::Chord::maxNotes> stepNotes {};
    int chordSize = 0;
    int stepNoteCount = 0;
    int bassNote = -1;
    int rootNote = -1;
    int rootChannel = 1;
    int stepIndex = 0;
    int chordMode = 0;
    float chordVelocity = 0.8f;

    std::array<std::array<int, numNotes>, numChannels> noteOrder {};
    std::array<std::array<uint16_t, numNotes>, numChannels> noteCount {};
    std::array<std::array<float, numNotes>, numChannels> noteVelocity {};
    std::array<bool, numChannels> sustainDown {};
    int noteCounter = 0;

    int64_t sampleClock = 0;
    int64_t nextStepSample = -1;
    int64_t gateOffSample = -1;
    bool wasPlaying = false;
    bool wasHolding = false;
    int64_t lastHarmonyFingerprint = 0;

    // The block's events as the note input sees them: the host's short messages and the
    // on-screen keyboard's notes.
    juce::MidiBuffer blockEvents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvelProcessor)
};
