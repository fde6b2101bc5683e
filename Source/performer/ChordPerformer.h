#pragma once

// ChordPerformer is the heart of Nuvel and Nuvel Chords: which notes to play and when. Every key
// played becomes the root of a chord, built from the settings and played as a block chord, strum,
// arpeggio or pulse, or by the pattern a player wrote, with hold, the sustain pedal, voice leading
// and a separate bass note; when the root key is released, the chord falls back to the most
// recent key still down. While the host's transport runs and says where it is, the steps after a
// chord's first fall on the host's grid (see HostGrid for where a grid point falls). A key that
// holds a learned chord plays that chord instead, while custom chords are on; while the progression
// switch is on, a key plays the instance's progression in its own key instead, chord after chord on
// the host's beats or at the tempo, looping while it is held. While a chord is
// being learned, every key plays its own note and nothing else. Every note start and stop goes to
// its NoteSink at its sample: Nuvel's synth, or Nuvel Chords' MIDI output.
//
// It needs nothing but the standard library. Its owner reads the settings once per block and
// hands them over with the host's transport, then passes the block's MIDI messages (those the
// controller setup has not taken) at their samples. Everything runs on the audio thread and
// never allocates, locks or waits; soundingRoot is the one value other threads read.

#include "engine/Chord.h"
#include "performer/ChordLearner.h"
#include "performer/HostGrid.h"
#include "performer/NoteSink.h"
#include "performer/PerformanceSettings.h"
#include "performer/PlayedChord.h"
#include "performer/PublishedWords.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace nuvel
{
class ChordPerformer
{
public:
    static constexpr int numChannels = 16;
    static constexpr int numNotes = 128;

    // The modes as the settings number them; from arpUpMode on (the arpeggios, the bounce between
    // them and the pulse) each steps at the rate.
    static constexpr int blockChordMode = 0, strumMode = 1, arpUpMode = 2, arpDownMode = 3, pulseMode = 5;

    explicit ChordPerformer (NoteSink& sink);

    /** Starts afresh at a sample rate: no keys, no chord, and no previous chord to lead from. */
    void prepare (double sampleRate);

    /** Stops every note at once and forgets the keys, the pedals and the chord; the previous
        chord stays for voice leading. */
    void reset();

    /** Starts a block with the settings read for it and the host's transport. A transport that
        has just stopped ends the performance as reset does, but lets every note go into its
        release (true is returned then); a hold switched off lets go of a chord whose key is up;
        a change of the chord's settings rebuilds a sounding chord. */
    bool beginBlock (const PerformanceSettings& settings, const HostTransport& transport);

    /** The settings changed inside the block (a controller pad): a chord whose settings changed
        is rebuilt at once. */
    void changeSettings (const PerformanceSettings& settings);

    /** Plays on to a sample of the block: steps and gate-offs at theirs, the time between them
        handed to the sink. */
    void playUntil (int position);

    /** A MIDI message at the sample reached. Returns true when it is the performer's alone (a
        note, the sustain pedal, or malformed and dropped); false for what belongs to whatever
        plays the notes (pitch bend, other controllers, the channel-mode messages, which act
        here too, and everything else). */
    bool handleMessage (const uint8_t* data, int size);

    /** Plays to the block's end. */
    void endBlock (int numSamples);

    /** Note and controller messages need both data bytes below 128; anything else of those
        kinds is garbage from the host. */
    static bool isMalformed (const uint8_t* data, int size) noexcept;

    /** Whether a key is counted down on a channel (1..16). */
    bool isKeyDown (int channel, int note) const noexcept;

    /** The tempo of the block being played, from the settings or the host. */
    double tempo() const noexcept { return currentTempo.load (std::memory_order_relaxed); }
    /** Whether that tempo is the host's. */
    bool tempoIsTheHosts() const noexcept { return currentTempoIsTheHosts.load (std::memory_order_relaxed); }

    /** The tempo a block plays at: the host's while following it and it gives one, limited to
        what a step can follow; otherwise the settings'. */
    static double tempoOf (const PerformanceSettings& settings, const HostTransport& transport) noexcept;
    static bool followsHostTempo (const PerformanceSettings& settings, const HostTransport& transport) noexcept;
    /** The host's tempo, limited to what a step can follow. */
    static double hostTempoOf (const HostTransport& transport) noexcept;

    /** The chord note an arpeggio plays at a step: up, down, or bounce (up and back down). */
    static int arpeggioIndex (int mode, int step, int chordSize) noexcept;

    /** The chord played last, sounding or not, read whole from any thread. */
    PlayedChord lastChord() const noexcept;

    /** Learning a chord, from the next key pressed: until it ends, every key plays its own note
        and nothing else, and nothing sounds from before. */
    void startLearning();
    void stopLearning();
    /** What learning has gathered so far, for any thread. */
    const ChordLearner& learning() const noexcept { return learner; }

    /** Plays the chord a key of the block's chord set holds, as it is, until stopAudition: tried,
        not played (see NoteSink::startTrialNote). */
    void startAudition (int key);
    /** Plays a chord of notes given, as they are, until stopAudition: tried, not played. */
    void startAudition (const LearnedChord& chord);
    void stopAudition();

    /** A chord voiced as it was learned, every note moved by shift semitones, then as a whole by
        octaves into the keyboard where that leaves it; its lowest note stands as its root. */
    static Chord voicedAsLearned (const LearnedChord& learned, int shift) noexcept;

    /** How far a progression's chord moves, in semitones, played from key: from its tonic (held
        to 0..127) to the key, and by the octave setting (held to -2..2). */
    static int progressionShift (int key, int tonic, int octave) noexcept;

    // Values for other threads, each standing alone: written without ordering anything else.

    /** The root of the sounding chord, -1 for none. */
    std::atomic<int> soundingRoot { -1 };

    /** The step of the pattern that plays now (0 its first, rests and ties too), for the editor;
        -1 while no pattern plays a chord. */
    std::atomic<int> patternStep { -1 };

    /** The chord of the progression that plays now (0 its first), for the editor; -1 while no
        progression plays. */
    std::atomic<int> progressionChord { -1 };
    /** The key the progression was last played in (its chords moved by it minus the tonic), for
        the editor; -1 until a key has played it. */
    std::atomic<int> progressionKey { -1 };

private:
    friend class PerformerProbe;

    static constexpr int stepIndexWrap = 1000000;

    /** Plays on to a sample of the block through the events before it, the next of them at next. */
    void playEventsUntil (int position, int64_t next);
    /** The events due at the sample reached, in their order. */
    void playEventsDue();
    /** The sample the next event of the schedule falls on, never for none. */
    int64_t nextEventSample() const noexcept { return std::min ({ gateOffSample, stepEventSample, nextStepSample, nextChangeSample }); }

    /** Takes the settings of the block, or of a change inside it; returns whether they shape
        the sounding chord otherwise than those before. */
    bool takeSettings (const PerformanceSettings& newSettings) noexcept;
    /** Builds the sounding chord again from the settings: the key's, or the progression's. */
    void rebuildChord();

    void triggerChord (int note, float velocity);
    /** How a chord's bass note is found. */
    enum class BassOf
    {
        root,      // its root, moved by the bass octave
        lowestNote // its own lowest note, as it is, which then leaves the notes the steps play
    };
    /** Sounds a chord from its first note on, as a new chord: its bass, its first step, its name
        to the sink. */
    void startChord (const Chord& chord, bool learned, BassOf bassOf = BassOf::root);
    /** Forgets the chord, its schedule, the audition and the keys; sounds nothing. */
    void endPerformance();
    /** Forgets the keys down, the pedals and the chord's key; sounds nothing. */
    void forgetKeys();
    const LearnedChord* learnedChordOf (int note) const noexcept;
    /** Lets the chord go and ends a progression that plays it. */
    void releaseChord();
    /** Lets the chord's notes go and forgets its schedule. */
    void releaseChordNotes();
    void resumeHeldChord();
    /** Plays the step due now and schedules the next; the first of a chord when chordBegins. */
    void playStep (bool chordBegins);
    void releaseStepNotes();
    void releaseBassNote();
    void startStepNote (int note) { startStepNote (note, chordVelocity); }
    void startStepNote (int note, float velocity);
    /** Starts notes of the step, one after another at the sample reached. */
    void startStepNotes (const int* notes, int count, float velocity);
    /** Samples between the notes of a strum. */
    int64_t strumInterval() const noexcept;

    // The host's grid (ChordPerformerGrid.cpp).
    /** What the block's transport did to the host's timeline, or a lock that took hold or let go:
        a step waiting for the grid is placed anew where the timeline moved. */
    void followHostGrid (HostGrid::Change change);
    /** Whether the chord's steps fall on the host's grid now. */
    bool stepsOnGrid() const noexcept;
    /** The grid the chord's steps fall on: the mode's rate, or the pattern's rate and swing. */
    StepGrid chordGrid() const noexcept;
    /** Schedules the step after the one starting now and returns the length of this one, in
        samples: on the grid, or share of the rate's step from now. */
    int64_t scheduleNextStep (const StepGrid& grid, bool chordBegins, double share);
    /** Where in the host's song the step starting now begins: a chord's first, on the point its
        progression changed on, or else the sample now. */
    double songPositionOfStep (bool chordBegins) const noexcept;

    // The progression (ChordPerformerProgression.cpp).
    /** Whether a key plays the progression now: the switch is on and it has chords. */
    bool progressionPlays() const noexcept;
    /** Whether the progression's changes lie on the host's song now, rather than on its own time
        line from the key. */
    bool progressionOnSong() const noexcept;
    void beginProgression (int key);
    /** The chord change due now: the next chord, or the key's own once the progression is gone. */
    void changeProgressionChord();
    /** The chord of the block's progression that plays from now on. */
    void takeProgressionChord (int index);
    /** Sounds the chord the progression plays, in the key; onSongPoint: it begins on the point
        of the host's song at, on the sample that point falls on. */
    void playProgressionChord (bool onSongPoint, double at);
    /** What the block's transport did to the song, while a progression plays: the change due
        moves with it. */
    void followProgression (HostGrid::Change change);
    /** Where a bar line of the host's song lies, and a bar's length, by its transport. */
    double songBarOrigin() const noexcept;
    double songBarLength() const noexcept;
    /** A relocation of the host: the chord the progression has at the song's new place. */
    void relocateProgression();
    void startOwnTimeline();
    /** Where the next change falls: on the sample its point falls on, and not before earliest. */
    void placeNextChange (int64_t earliest);
    void endProgression();
    double barLineAtOrBefore (double quarterNotes) const noexcept;

    // The pattern (ChordPerformerPattern.cpp).
    void playPatternStep (bool chordBegins);
    /** The step due now of a pattern that starts on the bars: the one of the song's grid point. */
    int patternIndexOnBars (const StepGrid& grid, int length, bool chordBegins) const noexcept;
    void prepareHit (const PatternStep& step, int64_t length, bool tiedOn);
    void startRepeat (int repeat);
    /** A strum's next note or a ratchet's next repeat, due now. */
    void playStepEvent();
    void scheduleStepEvent() noexcept;
    bool handleController (int channel, int number, int value);
    /** A note played while learning: it sounds as itself, as a trial note, and the learner
        hears it. */
    void playLearningNote (int channel, int note, int velocity);
    /** The chord for a note: the one its key learned, when custom chords are on, or built. */
    Chord chordFor (int note) const;
    /** Publishes the chord played last, and whether it sounds. */
    void publishChord (bool sounding) noexcept;

    NoteSink& sink;
    PerformanceSettings settings;
    Chord previousChord;

    double sampleRate = 44100.0;
    std::atomic<double> currentTempo { 120.0 }; // read by other threads too
    std::atomic<bool> currentTempoIsTheHosts { false };

    std::array<int, Chord::maxNotes> chordNotes {};
    std::array<int, Chord::maxNotes> stepNotes {};
    int chordSize = 0;
    int stepNoteCount = 0;
    int bassNote = -1;
    int rootNote = -1;
    int rootChannel = 1;
    int chordChannel = 1; // the channel the sounding notes were started on
    int stepIndex = 0;
    int chordMode = 0;
    float chordVelocity = 0.8f;
    bool chordOnPattern = false; // the pattern plays the chord, in place of its mode

    // What a hit of the pattern plays, worked out when its step begins: its notes in the order
    // they start, and where its repeats and its strum have got to.
    struct Hit
    {
        std::array<int, Chord::maxNotes> notes {};
        int count = 0;
        float velocity = 0.8f;
        double gate = 0.5;
        int repeats = 1;
        int repeat = 0;
        int nextNote = 0;
        int64_t strumInterval = 0; // 0: every note at once
        std::array<int64_t, 5> repeatStarts {}; // the sample each repeat starts on, then the step's end
        int64_t soundEnd = 0;      // where the repeat's notes end: no note of it starts there or later
        bool tiedOn = false;       // the last repeat sounds on into a tie
    };
    Hit hit;

    std::array<std::array<int, numNotes>, numChannels> noteOrder {};
    std::array<std::array<uint16_t, numNotes>, numChannels> noteCount {};
    std::array<std::array<float, numNotes>, numChannels> noteVelocity {};
    std::array<bool, numChannels> sustainDown {};
    int noteCounter = 0;

    // The samples the events of the schedule fall on; one not scheduled falls on never, so that
    // the next of them all is their minimum.
    static constexpr int64_t never = std::numeric_limits<int64_t>::max();
    int64_t sampleClock = 0;
    int64_t nextStepSample = never;
    int64_t gateOffSample = never;
    int64_t stepEventSample = never; // a strum's next note or a ratchet's next repeat, inside a step

    // The progression a key plays: which chord, and on which time line its changes lie, in
    // quarter notes: the host's song, or its own from the key at the tempo.
    struct ProgressionPlay
    {
        bool playing = false;
        int key = 60;
        int index = 0;           // the chord playing
        LearnedChord chord;      // its notes, as voiced over the tonic
        int tonic = 60;
        bool onSong = false;
        double passStart = 0.0;  // where the pass the chord belongs to began
        double nextChange = 0.0; // where the chord after it begins
    };
    ProgressionPlay playedProgression;
    HostGrid ownTimeline;
    int64_t nextChangeSample = never;
    // The host's transport as the last block that ran on its song gave it: where its bars lie.
    HostTransport songTransport;
    // A chord a progression changes to on the host's song begins on the point of its change,
    // which the sample it sounds on only rounds: its steps are counted from there.
    bool chordBeginsOnSongPoint = false;
    double chordSongPoint = 0.0;

    HostGrid hostGrid;
    bool nextStepOnGrid = false; // the next step waits for the grid point nextGridPoint
    double nextGridPoint = 0.0;  // in quarter notes
    int blockPosition = 0; // the sample of the block the performer is at
    bool wasPlaying = false;
    bool wasHolding = false;
    bool harmonyKnown = false; // settings were given since prepare: until then every harmony is new

    ChordLearner learner;
    LearnedChord auditioned; // the chord an audition plays, until it stops

    // The chord played last, and for other threads its words (see ChordPerformer.cpp).
    PlayedChord lastPlayed;
    PublishedWords<4> publishedChord;
};

// In the header, so that a strum's every note starts without a call.
inline void ChordPerformer::startStepNote (int note, float velocity)
{
    sink.startNote (note, velocity, false, chordChannel, blockPosition);

    if (stepNoteCount < (int) stepNotes.size())
        stepNotes[(size_t) stepNoteCount++] = note;
}

// In the header, so that every block asks it without a call.
inline bool ChordPerformer::stepsOnGrid() const noexcept
{
    if (! hostGrid.isRunning() || chordSize < 1)
        return false;

    // A pattern that starts on the bars follows them whatever the switch says: its steps are
    // numbered by the song's grid points.
    if (chordOnPattern)
        return settings.gridLock || (settings.pattern != nullptr && settings.pattern->start == Pattern::Start::bar);

    return settings.gridLock && chordMode != blockChordMode && chordMode != strumMode;
}
} // namespace nuvel
