#pragma once

// PluginCore is what Nuvel and Nuvel Chords share on the framework's side, written once: the
// host parameters and their cache, the programs (the factory presets), the saved state and its
// migration, the controller map with its actions and the legacy controller bridge, the on-screen
// keyboard, what was played kept as takes, and the host overrides that do not differ. Each block
// it reads the settings into a plain record and plays the block's MIDI through its chord
// performer, which hands every note, through the take capture, to the sink of the plug-in:
// Nuvel's synth or Nuvel Chords' MIDI output. Each processor adds only what differs.
//
// Threads: the audio thread runs playBlock and everything below it and never allocates, locks or
// waits. The message thread (editor, programs, saved state) talks to it only through the
// parameters' atomic raw values and the atomics declared below; work that must not race with the
// audio thread is requested through resetRequested or panicRequested and carried out at the
// start of the next block.

#include "chords/ParameterIds.h"
#include "instruments/ControllerMap.h"
#include "performer/ChordPerformer.h"
#include "performer/ChordSetExchange.h"
#include "performer/Pattern.h"
#include "performer/Progression.h"
#include "performer/ProgressionPass.h"
#include "performer/TakeCapture.h"
#include "performer/Takes.h"
#include "performer/TransportFollower.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

class PluginCore : public juce::AudioProcessor,
                   private juce::AsyncUpdater
{
public:
    static constexpr int parameterSlots = 64;

    /** What a host sees of a plug-in beyond the parameters and programs. */
    struct Identity
    {
        const char* name;
        bool makesSound;    // a stereo output and the sound parameters; otherwise a MIDI effect
        double tailSeconds;
    };

    ~PluginCore() override;

    const juce::String getName() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    bool hasEditor() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Parameters. Reads by identifier search the table; the audio thread reads by row.
    float value (const char* id) const noexcept;
    /** The raw value of a row of the identifier table; 0 where the plug-in lacks the parameter. */
    float valueAt (size_t row) const noexcept;
    void setMidiParameter (const char* id, float realValue, bool gesture);

    /** The settings the performer plays by, as the parameters hold them now. */
    nuvel::PerformanceSettings performanceSettings() const noexcept;

    // Harmony: the one-extension rule kept in the switches, the fingerprint of the harmony
    // settings, the sounding chord's name.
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

    // The legacy controller parameters. A change of them rebuilds the controller map's pads or
    // knobs while their legacy switch is on; a project saved before the map existed is migrated
    // from them whole.
    int64_t legacyControllerFingerprint() const noexcept;
    void syncLegacyControllers();
    void migrateLegacyControllers();

    bool makesSound() const noexcept { return identity.makesSound; }

    // What was played, kept as takes (message thread).
    /** The kept takes, with what was played since the last call added. */
    const nuvel::TakeLibrary& collectTakes();
    /** The kept takes as the last collectTakes left them. */
    const nuvel::TakeLibrary& keptTakes() const noexcept { return takes; }
    /** A kept take (0 the oldest) as a clip; a note still sounding ends where the performance is now. */
    nuvel::Clip clipOfTake (size_t index) const;
    /** Forgets every take; undoClearTakes brings them back until the next take begins. */
    void clearTakes();
    void undoClearTakes();
    /** The chord played last, sounding or not, as a clip of one bar at the tempo of the last
        block; empty before the first chord. */
    nuvel::Clip clipOfLastChord() const;

    // The chord set: the chords players taught keys, saved with the project (message thread).
    const nuvel::ChordSet& chordSet() const noexcept { return chordSets.newest(); }
    const juce::String& chordSetName() const noexcept { return setName; }
    /** Puts a whole set in place; it plays from the next chord on. */
    void setChordSet (const nuvel::ChordSet& set, const juce::String& name);
    /** Teaches a key a chord, or takes its chord away (a chord of no notes). */
    void setLearnedChord (int key, const nuvel::LearnedChord& chord);

    // The pattern: the rhythm that plays every chord while the pattern switch is on, saved with
    // the project (message thread).
    const nuvel::Pattern& pattern() const noexcept { return patterns.newest(); }
    const juce::String& patternName() const noexcept { return patternTitle; }
    /** Puts a whole pattern in place; it plays from the next step on. */
    void setPattern (const nuvel::Pattern& pattern, const juce::String& name);

    // The progression: the chords one key plays while the progression switch is on, saved with
    // the project (message thread).
    const nuvel::Progression& progression() const noexcept { return progressions.newest(); }
    const juce::String& progressionName() const noexcept { return progressionTitle; }
    /** Puts a whole progression in place; it plays from the next chord change on. */
    void setProgression (const nuvel::Progression& progression, const juce::String& name);
    /** One pass of the progression as this instance plays it now (its settings, mode or
        pattern), in a key, under a host's transport from its song's start (see
        nuvel::playProgressionPass). */
    nuvel::ProgressionPass progressionPass (int key, const nuvel::HostTransport& host, double sampleRate) const;
    /** The clip the editor drags out: one pass in the key the progression was last played in
        (its tonic before that), under the host's transport as the last block had it; no events
        while there is no progression. */
    nuvel::Clip clipOfProgression() const;
    /** A chord of the progression (0 its first) as a key plays it: in the key the progression
        was last played in (its tonic before that), moved by the octave setting; no notes for an
        index it does not have. */
    nuvel::LearnedChord progressionChordInKey (int index) const;

    /** Learning a chord, started or stopped at the next block (see ChordPerformer::startLearning). */
    void requestLearning (bool learn);
    /** The chord a key holds played as it is, from the next block until the key is -1. */
    void requestAudition (int key);
    /** A chord of its own played as it is (a progression's chord in a key), from the next block
        until requestAudition (-1). */
    void requestAudition (const nuvel::LearnedChord& chord);

    juce::AudioProcessorValueTreeState parameters;
    instruments::ControllerMap controllerMap;
    juce::MidiKeyboardState keyboardState;

    /** Everything the performer plays passes it on its way to the plug-in's sink. Its one reader
        is collectTakes, or a program that records a whole performance instead (the renderer). */
    nuvel::TakeCapture capture;
    nuvel::ChordPerformer performer;

    // Shared with the editor and other threads.
    std::atomic<int> currentProgram { 0 };
    std::atomic<int64_t> legacyFingerprint { 0 };
    std::atomic<int> extensionMask { 0 };
    std::atomic<int> selectedExtension { -1 };
    std::atomic<bool> panicRequested { false };
    std::atomic<bool> resetRequested { false };

protected:
    /** The sink belongs to the processor deriving from this core and is only used once blocks are
        played. The override replaces the per-user startup default file of the controller map
        (tests use it). */
    PluginCore (const Identity& identity, nuvel::NoteSink& sink, const juce::File& controllerDefaultOverride);

    /** Starts the performance afresh; called while no block runs. */
    void preparePerformance (double sampleRate);

    /** Stops every note and forgets the keys and the chord. */
    void resetPerformance();

    /** One block of numSamples samples: pending requests, the controller bindings, the settings
        and the host's transport, then each event at its sample. Messages the plug-in does not
        play go to passThrough when one is given. */
    void playBlock (const juce::MidiBuffer& hostEvents, int numSamples, juce::MidiBuffer* passThrough);

    /** The sound parameters may have changed: once a block before anything is played, and
        whenever a controller knob has just moved one. */
    virtual void refreshSound() {}

    // Reads of a parameter named in the code, `value<row ("tempo")>()`: its row is found when
    // compiling, so that the audio thread searches nothing. Bools are on above 0.5; choices and
    // whole-step values are truncated.
    template <size_t Row> float value() const noexcept { return valueAt (Row); }
    template <size_t Row> bool isOn() const noexcept { return isOnAt (Row); }
    bool isOnAt (size_t row) const noexcept { return valueAt (row) > 0.5f; }
    template <size_t Row> int integerValue() const noexcept { return static_cast<int> (valueAt (Row)); }

private:
    // Held by the message thread while a preset or a saved state is loaded, which changes the
    // settings one by one: it first waits for a block in progress to end, and the blocks that
    // start meanwhile build no chord from half of the settings and leave the legacy bridge and
    // the controller map alone. Its end requests the performance reset.
    class LoadScope
    {
    public:
        explicit LoadScope (PluginCore& coreToHold);
        ~LoadScope();

    private:
        PluginCore& core;
    };

    /** A stereo output for a plug-in that makes sound, no bus at all for a MIDI effect. */
    static BusesProperties busesOf (const Identity& identity);
    int parameterIndex (const char* id) const noexcept;

    /** Makes what the host reads of every parameter equal its value: a switch or choice whose
        normalised value lies between steps is set exactly, and with reportEveryValue every other
        value is reported to the host as well. */
    void alignHostValues (bool reportEveryValue);
    void handleAsyncUpdate() override;
    void applyLegacyControllers (bool replacePads, bool replaceKnobs);

    /** The host's transport as its play head gives it for this block, if it gives one. */
    std::optional<nuvel::HostTransport> hostPosition() const;
    /** Settings read from the parameters, with the block's chord set, pattern and progression:
        for the audio thread. */
    nuvel::PerformanceSettings blockSettings (nuvel::PerformanceSettings fromParameters) const noexcept;
    /** What the editor asked of learning and auditions, at the start of a block. */
    void handleChordRequests();
    /** A message of the block at its sample: the controller setup's, the performer's, or neither
        (false: it goes on to whatever plays the notes). */
    bool handleMidi (const uint8_t* data, int size, int position);
    /** The controller setup's part: true when a bound pad or knob took the message. */
    bool handleController (const juce::MidiMessage& message);

    const Identity identity;
    nuvel::TransportFollower transportFollower;

    nuvel::TakeLibrary takes;
    std::vector<nuvel::CapturedEvent> collected;

    nuvel::ChordSetExchange chordSets;
    juce::String setName;
    const nuvel::ChordSet* blockChordSet = nullptr; // the audio thread's

    nuvel::SnapshotExchange<nuvel::Pattern> patterns;
    juce::String patternTitle;
    const nuvel::Pattern* blockPattern = nullptr; // the audio thread's

    nuvel::SnapshotExchange<nuvel::Progression> progressions;
    juce::String progressionTitle;
    const nuvel::Progression* blockProgression = nullptr; // the audio thread's
    // The host's transport as the last block had it, for the progression's clip: whether it ran
    // and said where it was, and its tempo (0 for none).
    std::atomic<bool> songRunning { false };
    std::atomic<double> hostTempo { 0.0 };

    static constexpr int noRequest = -2;
    std::atomic<int> learningRequest { noRequest }; // 1 start, 0 stop
    // A key's chord, a chord of its own or a stop, in one word, so that the last asked is the one
    // done (see PluginCoreChordSets.cpp).
    static constexpr uint64_t noAudition = 0;
    std::atomic<uint64_t> auditionRequest { noAudition };

    std::array<std::atomic<float>*, parameterSlots> rawValues {};
    std::array<juce::RangedAudioParameter*, parameterSlots> parameterObjects {};

    // The block's events as the note input sees them: the host's short messages and the
    // on-screen keyboard's notes.
    juce::MidiBuffer blockEvents;

    // What a block reads only when it may have changed. Every change of a parameter's value counts
    // one up, after the value is in place; the on-screen keyboard notes that it holds notes for the
    // next block (or shows the host's), under its own lock, after taking them.
    class ChangeWatch : public juce::AudioProcessorValueTreeState::Listener,
                        public juce::MidiKeyboardState::Listener
    {
    public:
        void parameterChanged (const juce::String&, float) override { parameterChanges.fetch_add (1, std::memory_order_release); }
        void handleNoteOn (juce::MidiKeyboardState*, int, int, float) override { keyboardNotes.store (true, std::memory_order_release); }
        void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override { keyboardNotes.store (true, std::memory_order_release); }

        std::atomic<uint32_t> parameterChanges { 0 };
        std::atomic<bool> keyboardNotes { true };
    };
    ChangeWatch changes;
    uint32_t parameterChangesRead = 0; // the audio thread's: the count its settings were read at
    bool settingsRead = false;
    nuvel::PerformanceSettings parameterSettings; // the audio thread's, as the parameters were

    std::atomic<int> loadsRunning { 0 };
    std::atomic<uint32_t> blockCount { 0 }; // odd while a block runs

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginCore)
};
