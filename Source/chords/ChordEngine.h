#pragma once

// ChordEngine is what Nuvel and Nuvel Chords share: every key played becomes the root of a chord,
// built from the harmony parameters and played as a block chord, strum, arpeggio or pulse, with
// hold, the sustain pedal, the controller actions, the legacy controller bridge, the factory
// presets and the saved state. It hands every note start and stop, to the sample, to its
// NoteSink: Nuvel's synth or Nuvel Chords' MIDI output. Each plug-in core owns one engine and
// the parameters, controller map and on-screen keyboard it works on.
//
// Threads: the audio thread runs playBlock and everything below it and never allocates, locks or
// waits. The message thread (editor, presets, saved state) talks to it only through the
// parameters' atomic raw values and the atomics declared below; work that must not race with the
// audio thread is requested through resetRequested or panicRequested and carried out at the
// start of the next block.

#include "chords/NoteSink.h"
#include "chords/ParameterIds.h"
#include "engine/Chord.h"
#include "instruments/ControllerMap.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

class ChordEngine : private juce::AsyncUpdater
{
public:
    static constexpr int parameterSlots = 64;
    static constexpr int numChannels = 16;
    static constexpr int numNotes = 128;

    /** The parameters may lack rows of the table (Nuvel Chords has no sound parameters); those
        read as 0 and are never written. Loads the controller map's startup default. */
    ChordEngine (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters,
                 instruments::ControllerMap& controllerMap, juce::MidiKeyboardState& keyboardState, NoteSink& sink);

    // Lifecycle: called while no block runs.
    void prepare (double sampleRate);
    void resetPerformance();

    /** One block of numSamples samples: the host's tempo and transport, pending requests, the
        controller bindings and the harmony, then each event at its sample with the time between
        handed to the sink. Messages the engine does not play go to passThrough when one is given. */
    void playBlock (const juce::MidiBuffer& hostEvents, int numSamples, juce::AudioPlayHead* playHead, juce::MidiBuffer* passThrough);

    /** The tempo of the block being played, from the parameter or the host. */
    double currentTempo() const noexcept { return tempo; }

    // Parameters. Reads by identifier search the table; the audio thread reads by row.
    float value (const char* id) const noexcept;
    /** The raw value of a row of the identifier table; 0 where the plug-in lacks the parameter. */
    float valueAt (size_t row) const noexcept;
    void setMidiParameter (const char* id, float realValue, bool gesture);

    // Harmony: the one-extension rule, the fingerprint of the harmony settings, the chord's name.
    void normalizeExtensions (bool preferNew);
    void setExtensionSelection (int index, bool gesture);
    void selectExtension (int index);
    int64_t harmonyFingerprint() const noexcept;
    juce::String getChordDescription() const;

    // Factory presets, offered to the host as programs. Loaded on the message thread; the host
    // hears every value of the program once the call that loaded it has returned.
    static int numPresets() noexcept;
    static juce::String presetName (int index);
    void loadPreset (int index);

    /** The chord note an arpeggio plays at a step: up, down, or bounce (up and back down). */
    static int arpeggioIndex (int mode, int step, int chordSize) noexcept;

    // The legacy controller parameters. A change of them rebuilds the controller map's pads or
    // knobs while their legacy switch is on; a project saved before the map existed is migrated
    // from them whole.
    int64_t legacyControllerFingerprint() const noexcept;
    void syncLegacyControllers();
    void migrateLegacyControllers();

    // The saved state, the same for both plug-ins as far as they share parameters.
    void getState (juce::MemoryBlock& destination);
    void setState (const void* data, int sizeInBytes);

    juce::AudioProcessorValueTreeState& parameters;
    instruments::ControllerMap& controllerMap;
    juce::MidiKeyboardState& keyboardState;

    // Shared with the editor and other threads.
    std::atomic<int> soundingRoot { -1 };
    std::atomic<int> currentProgram { 0 };
    std::atomic<int64_t> legacyFingerprint { 0 };
    std::atomic<int> extensionMask { 0 };
    std::atomic<int> selectedExtension { -1 };
    std::atomic<bool> panicRequested { false };
    std::atomic<bool> resetRequested { false };

private:
    friend class ProcessorProbe;

    // Held by the message thread while a preset or a saved state is loaded, which changes the
    // settings one by one: it first waits for a block in progress to end, and the blocks that
    // start meanwhile build no chord from half of the settings and leave the legacy bridge and
    // the controller map alone. Its end requests the performance reset.
    class LoadScope
    {
    public:
        explicit LoadScope (ChordEngine& engineToHold);
        ~LoadScope();

    private:
        ChordEngine& engine;
    };

    int parameterIndex (const char* id) const noexcept;

    // Reads of a parameter named in the code, `value<row ("tempo")>()`: its row is found when
    // compiling. Bools are on above 0.5; choices and whole-step values are truncated.
    template <size_t Row> float value() const noexcept { return valueAt (Row); }
    template <size_t Row> bool isOn() const noexcept { return isOnAt (Row); }
    bool isOnAt (size_t row) const noexcept { return valueAt (row) > 0.5f; }
    template <size_t Row> int integerValue() const noexcept { return static_cast<int> (valueAt (Row)); }
    /** Makes what the host reads of every parameter equal its value: a switch or choice whose
        normalised value lies between steps is set exactly, and with reportEveryValue every other
        value is reported to the host as well. */
    void alignHostValues (bool reportEveryValue);
    void handleAsyncUpdate() override;
    void applyLegacyControllers (bool replacePads, bool replaceKnobs);

    /** Sets the block's tempo; true while the host's transport plays. */
    bool readHostPosition (juce::AudioPlayHead* playHead);
    void advance (int startSample, int numSamples);

    // Note input and the performance scheduler.
    bool handleController (const juce::MidiMessage& message);
    bool handleMidi (const juce::MidiMessage& message);
    void triggerChord (int note, float velocity);
    void releaseChord();
    void resumeHeldChord();
    void playStep();
    void releaseStepNotes();
    void releaseBassNote();
    void startStepNote (int note);

    juce::AudioProcessor& processor;
    NoteSink& sink;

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
    int chordChannel = 1; // the channel the sounding notes were started on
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
    int blockPosition = 0; // the sample of the block the engine is at
    bool wasPlaying = false;
    bool wasHolding = false;
    int64_t lastHarmonyFingerprint = 0;

    // The block's events as the note input sees them: the host's short messages and the
    // on-screen keyboard's notes.
    juce::MidiBuffer blockEvents;

    std::atomic<int> loadsRunning { 0 };
    std::atomic<uint32_t> blockCount { 0 }; // odd while a block runs

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordEngine)
};
