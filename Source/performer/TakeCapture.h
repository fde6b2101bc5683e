#pragma once

// TakeCapture keeps what was played, always: it stands between the performer and the plug-in's
// sink, passes every call on, and records each note-on and note-off played (not the notes only
// tried, while a chord is learned or auditioned) exactly as the MIDI output sends it (see
// MidiNoteTracker) with its sample, the tempo in force and, while the host's transport runs, its
// position in quarter notes and the time signature. A change of tempo, time signature or
// transport between blocks is recorded as it happens, and so is the end of the performance (a
// transport stop, a new start), which ends a take. Each chord's beginning is kept too, with what
// names it.
//
// The audio thread writes into a fixed ring that never allocates, locks or waits: when it is full
// the oldest events go. One other thread reads what is new; an event being overwritten while it is
// read is dropped, never half read.

#include "performer/MidiNoteTracker.h"
#include "performer/NoteSink.h"
#include "performer/PerformanceSettings.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace nuvel
{
struct CapturedEvent
{
    enum Kind : uint8_t
    {
        note,    // a note-on or note-off: status, key, velocity
        timing,  // the tempo, time signature or transport changed at this sample
        ending,  // the performance ended here: the transport stopped, or it began afresh
        chord    // a chord began, its notes following: what names it
    };

    int64_t sample = 0;        // since the performance began
    double elapsed = 0.0;      // quarter notes since the performance began, at the tempos it followed
    double tempo = 120.0;      // beats per minute in force
    double quarterNotes = 0.0; // the host's position, while its transport runs
    double barStart = 0.0;     // where the host's current bar began, in quarter notes, when it says
    Kind kind = note;
    uint8_t status = 0;
    uint8_t key = 0;
    uint8_t velocity = 0;
    bool playing = false;      // the host's transport ran and said where it was
    bool hasBarStart = false;
    bool bass = false;         // the note was the bass, not a chord note
    uint8_t numerator = 4;
    uint8_t denominator = 4;

    // A chord's: the pitch classes that sound (bit n: pitch class n), the lowest of them, the
    // root it was built on, its degree in the key (-1 none), whether it was learned, and the key
    // it was played in, which its name is spelled in: key mode, key (its tonic) and scale, as
    // PlayedChord holds them.
    uint16_t pitchClasses = 0;
    uint8_t lowestPitchClass = 0;
    uint8_t rootPitchClass = 0;
    int8_t degree = -1;
    bool learned = false;
    uint8_t keyMode = 0;
    uint8_t tonic = 0;
    uint8_t scale = 0;

    bool isNoteOn() const noexcept { return kind == note && (status & 0xf0) == 0x90; }
    bool isNoteOff() const noexcept { return kind == note && (status & 0xf0) == 0x80; }
};

class TakeCapture : public NoteSink
{
public:
    /** Far more than ten minutes of ordinary playing. */
    static constexpr size_t capacity = 32768;

    explicit TakeCapture (NoteSink& output);
    ~TakeCapture() override;

    // The audio thread, or a prepare while no block runs.
    /** The performance begins afresh at sample 0: whatever take was open ends. */
    void prepare (double sampleRate);
    /** The block's tempo and the host's transport, before any note of the block. */
    void beginBlock (double tempo, const HostTransport& transport);
    /** The transport stopped: the take ends, after the notes it stopped. */
    void transportStopped();
    void endBlock (int numSamples);

    void render (int startSample, int numSamples) override;
    void startNote (int note, float velocity, bool bass, int channel, int position) override;
    void stopNote (int note, bool bass, int channel, int position) override;
    void stopAllNotes (int position) override;
    void releaseAllNotes (int position) override;
    void chordStarted (const PlayedChord& chord, int position) override;
    /** Sounded only: learning a chord or hearing one is not playing, and makes no take. */
    void startTrialNote (int note, float velocity, int channel, int position) override;
    void stopTrialNote (int note, int channel, int position) override;

    // The reading thread.
    /** Appends the events captured since the last call, oldest first; returns how many were
        lost meanwhile because the ring was full. */
    size_t collect (std::vector<CapturedEvent>& into);
    /** The sample the performance has reached: the end of the last block. */
    int64_t reachedSample() const noexcept { return reached.load (std::memory_order_acquire); }
    double sampleRate() const noexcept { return rate.load (std::memory_order_acquire); }

private:
    static constexpr size_t wordsPerEvent = 7;

    struct Slot
    {
        std::atomic<uint64_t> sequence { 0 }; // 2n + 1 while event n is written, 2n + 2 once it is
        std::array<std::atomic<uint64_t>, wordsPerEvent> words {};
    };

    void push (const CapturedEvent& event) noexcept;
    CapturedEvent at (int position, CapturedEvent::Kind kind) const noexcept;
    auto recordAt (int position, bool bass) noexcept;

    NoteSink& output;
    MidiNoteTracker tracker;
    std::unique_ptr<std::array<Slot, capacity>> slots;
    std::atomic<uint64_t> written { 0 };
    uint64_t read = 0; // the reading thread's own

    /** Quarter notes since the performance began, at a sample of the block. */
    double elapsedAt (int64_t sample) const noexcept;

    // The audio thread's view of the block.
    int64_t blockStart = 0;
    int64_t tempoSince = 0;        // the sample the block's tempo took over
    double elapsedAtTempo = 0.0;   // the quarter notes elapsed by then
    double blockTempo = 120.0;
    HostTransport blockTransport;
    CapturedEvent lastTiming;
    bool timingKnown = false;

    std::atomic<int64_t> reached { 0 };
    std::atomic<double> rate { 48000.0 };
};
} // namespace nuvel
