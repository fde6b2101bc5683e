#pragma once

// What was played, in takes, and a take as a clip a DAW can hold. A take is a stretch of playing:
// it begins with a note and ends when nothing has sounded for more than two bars (at the tempo
// and time signature in force), or when the performance ends (a transport stop). The last eight
// takes are kept. A clip is a take in MIDI ticks: when the host's transport ran, from the bar line
// at or before the first note, so that it lands on the beats where it was played; otherwise from
// its first note. Tempo changes inside a take become tempo events.
//
// Both run on the message thread, from what the take capture collected.

#include "performer/ChordPerformer.h"
#include "performer/TakeCapture.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace nuvel
{
struct Take
{
    std::vector<CapturedEvent> events; // its notes and the timing changes among them, in order
    int64_t start = 0;                 // the sample of its first note
    int64_t end = 0;                   // the sample of its last event
    int64_t beganAt = 0;               // when its first note sounded: milliseconds since 1970, by the clock on the wall
    bool open = true;                  // it may still go on
};

/** Where the performance stood by the clock on the wall: the sample it had reached, and the time
    then in milliseconds since 1970. A take's start is dated from it, once, as it is collected,
    so a restart of the audio (which counts samples from 0 again) never moves an older take. */
struct WallClock
{
    int64_t sample = 0;
    int64_t milliseconds = 0;
};

class TakeLibrary
{
public:
    static constexpr size_t maxTakes = 8;

    /** The events in the order they were captured, at the capture's sample rate; now is where the
        performance stands by the wall clock, for dating the takes that begin among them. */
    void add (const std::vector<CapturedEvent>& events, double sampleRate, const WallClock& now);

    /** The kept takes, oldest first. */
    const std::deque<Take>& takes() const noexcept { return kept; }

    /** Forgets every take; they can be brought back until the next take begins. */
    void clear();
    bool canUndoClear() const noexcept { return ! cleared.empty(); }
    void undoClear();

private:
    void begin (const CapturedEvent& noteOn, int64_t beganAt);
    void close();

    std::deque<Take> kept;
    std::deque<Take> cleared;
    std::vector<uint8_t> keysOn; // per channel and key: 1 while on
    int keysSounding = 0;
    int64_t silentSince = 0;
};

/** One event of a clip at its tick: a note-on or note-off, or a tempo. */
struct ClipEvent
{
    int64_t tick = 0;
    uint8_t status = 0; // 0 for a tempo
    uint8_t key = 0;
    uint8_t velocity = 0;
    double tempo = 0.0;
    bool bass = false;  // a note of the bass: only for showing it apart
};

/** A chord's name where the chord begins. */
struct ClipMarker
{
    int64_t tick = 0;
    std::string name;
};

struct Clip
{
    static constexpr int ticksPerQuarterNote = 960;

    int numerator = 4;
    int denominator = 4;
    std::vector<ClipEvent> events;   // the first tempo, at tick 0, then the rest in time order
    std::vector<ClipMarker> markers; // each new chord's name, in time order
    int64_t length = 0;              // ticks, from the start to the last event
};

/** A take as a clip. Notes still sounding at sample `now` end there. */
Clip clipOf (const Take& take, int64_t now, double sampleRate);

/** One bar of 4/4 holding a chord as a block: the bass (when it has one) and the chord's notes
    at its velocity from tick 0 to the bar's end, at the tempo given. */
Clip clipOfChord (const PlayedChord& chord, double tempo);

/** Events (notes and timing) as a clip whose tick 0 is sample 0, the way nuvel-render writes a
    whole render. Notes still sounding at sample `now` end there. */
Clip clipFromSampleZero (const std::vector<CapturedEvent>& events, int64_t now, double sampleRate);
} // namespace nuvel
