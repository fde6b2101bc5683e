#include "performer/Takes.h"

#include "performer/Harmony.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace nuvel
{
namespace
{
constexpr int barsOfSilenceThatEndATake = 2;
constexpr size_t keySlots = 16 * 128;

size_t slotOf (const CapturedEvent& event)
{
    return (size_t) (event.status & 0x0f) * 128 + event.key;
}

/** A bar of the event's time signature, in quarter notes. */
double barLength (const CapturedEvent& event)
{
    return event.numerator * 4.0 / std::max (1, (int) event.denominator);
}

/** The clip's time line: each event's position in quarter notes on one grid, from which the
    clip's start is then taken. While the host's transport ran, the grid is the host's own
    position; otherwise it is the performance's own time, counted at the tempos it followed. */
class TimeLine
{
public:
    TimeLine (bool followTheHost, double sampleRate) : hostPosition (followTheHost), rate (sampleRate) {}

    double quarterNotesAt (const CapturedEvent& event) const
    {
        return hostPosition ? event.quarterNotes : event.elapsed;
    }

    /** Where the time line is at a sample after the last event, in that event's tempo. */
    double quarterNotesAfter (const CapturedEvent& last, int64_t sample) const
    {
        return quarterNotesAt (last) + (double) (sample - last.sample) * (last.tempo / 60.0 / rate);
    }

    bool followsTheHost() const noexcept { return hostPosition; }

private:
    const bool hostPosition;
    const double rate;
};

/** A chord as its captured beginning names it: its pitch classes above its lowest one. */
PlayedChord chordOf (const CapturedEvent& event)
{
    PlayedChord chord;
    chord.root = 48 + event.rootPitchClass;
    chord.degree = event.degree;
    chord.learned = event.learned;
    chord.keyMode = event.keyMode;
    chord.key = event.tonic;
    chord.scale = event.scale;
    chord.notes[(size_t) chord.count++] = 36 + event.lowestPitchClass;

    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
        if ((event.pitchClasses & (1 << pitchClass)) != 0 && pitchClass != event.lowestPitchClass)
            chord.notes[(size_t) chord.count++] = 48 + pitchClass;

    return chord;
}

int64_t ticksOf (double quarterNotes)
{
    return (int64_t) std::llround (quarterNotes * Clip::ticksPerQuarterNote);
}

/** The clip of events on their time line, tick 0 at startQuarters. */
Clip clipOf (const std::vector<CapturedEvent>& events, const TimeLine& timeLine, double startQuarters, int64_t now,
             const CapturedEvent& first)
{
    Clip clip;
    clip.numerator = first.numerator;
    clip.denominator = first.denominator;
    clip.events.push_back ({ 0, 0, 0, 0, first.tempo, false });

    const auto startTick = ticksOf (startQuarters);
    auto tempo = first.tempo;
    std::set<std::pair<uint8_t, uint8_t>> sounding; // status channel, key

    for (const auto& event : events)
    {
        const auto tick = ticksOf (timeLine.quarterNotesAt (event)) - startTick;

        if (event.tempo != tempo)
        {
            tempo = event.tempo;
            clip.events.push_back ({ std::max<int64_t> (0, tick), 0, 0, 0, tempo, false });
        }

        // Each new chord's name where it begins; the same chord struck again is not new.
        if (event.kind == CapturedEvent::chord)
        {
            auto name = chordName (chordOf (event));
            if (clip.markers.empty() || clip.markers.back().name != name)
                clip.markers.push_back ({ std::max<int64_t> (0, tick), std::move (name) });
            continue;
        }

        if (event.kind != CapturedEvent::note)
            continue;

        const auto key = std::make_pair ((uint8_t) (event.status & 0x0f), event.key);
        if (event.isNoteOn())
            sounding.insert (key);
        else
            sounding.erase (key);

        clip.events.push_back ({ tick, event.status, event.key, event.velocity, 0.0, event.bass });
        clip.length = std::max (clip.length, tick);
    }

    // A note still sounding ends now, in the tempo that is in force.
    if (! sounding.empty())
    {
        const auto tick = ticksOf (timeLine.quarterNotesAfter (events.back(), std::max (now, events.back().sample))) - startTick;

        for (const auto& [channel, key] : sounding)
            clip.events.push_back ({ tick, (uint8_t) (0x80 | channel), key, 0, 0.0, false });

        clip.length = std::max (clip.length, tick);
    }

    return clip;
}
} // namespace

void TakeLibrary::add (const std::vector<CapturedEvent>& events, double sampleRate, const WallClock& now)
{
    if (keysOn.empty())
        keysOn.assign (keySlots, 0);

    for (const auto& event : events)
    {
        if (event.kind == CapturedEvent::ending)
        {
            close();
            continue;
        }

        // A tempo change inside a take stays with it.
        if (event.kind == CapturedEvent::timing)
        {
            if (! kept.empty() && kept.back().open)
                kept.back().events.push_back (event);
            continue;
        }

        // A chord's beginning comes just before its notes, and begins a take as they would.
        if (event.isNoteOn() || event.kind == CapturedEvent::chord)
        {
            const auto silence = event.sample - silentSince;
            const auto barsOfSilence = (double) silence / sampleRate * event.tempo / 60.0 / barLength (event);
            const auto open = ! kept.empty() && kept.back().open;

            if (open && keysSounding == 0 && barsOfSilence > barsOfSilenceThatEndATake)
                close();

            if (kept.empty() || ! kept.back().open)
                begin (event, now.milliseconds - (int64_t) std::llround ((double) (now.sample - event.sample) * 1000.0 / sampleRate));
        }

        if (kept.empty() || ! kept.back().open)
            continue;

        auto& take = kept.back();
        take.events.push_back (event);
        take.end = event.sample;

        auto& on = keysOn[slotOf (event)];
        if (event.isNoteOn() && on == 0)
        {
            on = 1;
            ++keysSounding;
        }
        else if (event.isNoteOff() && on != 0)
        {
            on = 0;
            --keysSounding;
            if (keysSounding == 0)
                silentSince = event.sample;
        }
    }
}

void TakeLibrary::begin (const CapturedEvent& noteOn, int64_t beganAt)
{
    cleared.clear();

    Take take;
    take.start = noteOn.sample;
    take.end = noteOn.sample;
    take.beganAt = beganAt;
    silentSince = noteOn.sample;

    // The take begins in the tempo, transport and place of its first note.
    auto state = noteOn;
    state.kind = CapturedEvent::timing;
    state.status = 0;
    state.key = 0;
    state.velocity = 0;
    state.bass = false;
    take.events.push_back (state);

    kept.push_back (std::move (take));
    while (kept.size() > maxTakes)
        kept.pop_front();
}

void TakeLibrary::close()
{
    if (! kept.empty())
        kept.back().open = false;

    std::fill (keysOn.begin(), keysOn.end(), 0);
    keysSounding = 0;
}

void TakeLibrary::clear()
{
    close();
    if (! kept.empty())
        cleared = std::move (kept);
    kept.clear();
}

void TakeLibrary::undoClear()
{
    if (cleared.empty())
        return;

    kept = std::move (cleared);
    cleared.clear();
}

Clip clipOf (const Take& take, int64_t now, double sampleRate)
{
    if (take.events.empty())
        return {};

    const auto& first = take.events.front();
    const TimeLine timeLine (first.playing, sampleRate);
    auto start = timeLine.quarterNotesAt (first);

    // On the host's time line the clip begins at the bar line at or before the first note: from
    // the bar the host last began (a bar line may have passed since, inside the block), or
    // counted from the host's zero when it does not say.
    if (timeLine.followsTheHost())
    {
        const auto origin = first.hasBarStart && first.barStart <= first.quarterNotes ? first.barStart : 0.0;
        const auto bar = barLength (first);
        start = origin + std::floor ((first.quarterNotes - origin) / bar + 1.0e-9) * bar;
    }

    return clipOf (take.events, timeLine, start, now, first);
}

Clip clipOfChord (const PlayedChord& chord, double tempo)
{
    Clip clip;
    clip.events.push_back ({ 0, 0, 0, 0, tempo, false });
    if (chord.count == 0)
        return clip;

    clip.markers.push_back ({ 0, chordName (chord) });

    const auto on = (uint8_t) (0x90 + chord.channel - 1);
    const auto off = (uint8_t) (0x80 + chord.channel - 1);
    const auto velocity = (uint8_t) std::clamp ((int) std::lrint (chord.velocity * 127.0f), 1, 127);
    const int64_t bar = 4 * Clip::ticksPerQuarterNote;

    if (chord.bass >= 0)
        clip.events.push_back ({ 0, on, (uint8_t) chord.bass, velocity, 0.0, true });
    for (int i = 0; i < chord.count; ++i)
        clip.events.push_back ({ 0, on, (uint8_t) chord.notes[(size_t) i], velocity, 0.0, false });

    if (chord.bass >= 0)
        clip.events.push_back ({ bar, off, (uint8_t) chord.bass, 0, 0.0, true });
    for (int i = 0; i < chord.count; ++i)
        clip.events.push_back ({ bar, off, (uint8_t) chord.notes[(size_t) i], 0, 0.0, false });

    clip.length = bar;
    return clip;
}

Clip clipFromSampleZero (const std::vector<CapturedEvent>& events, int64_t now, double sampleRate)
{
    // What ended before sample 0 (the start afresh) has no place in it.
    std::vector<CapturedEvent> played;
    for (const auto& event : events)
        if (event.kind != CapturedEvent::ending)
            played.push_back (event);

    if (played.empty())
        return {};

    const TimeLine timeLine (false, sampleRate);
    return clipOf (played, timeLine, 0.0, now, played.front());
}
} // namespace nuvel
