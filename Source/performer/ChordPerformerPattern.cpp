#include "performer/ChordPerformer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// The pattern plays the chord, one step after another: a rest, a tie or a hit. Every sample is
// worked out when a step begins, from its length: a hit's ratchet repeats start at
// start + i x length / repeats (rounded down), each gated at its gate share of its own repeat
// (rounded down, at least a sample); a strum starts its notes one strum interval apart from the
// repeat's start, and a note that would start where the repeat's notes end is not played. A tie
// lets the notes before it sound on and ends them at its own gate share.

namespace nuvel
{
namespace
{
int wrapped (int64_t index, int length) noexcept
{
    const auto step = index % length;
    return (int) (step < 0 ? step + length : step);
}

/** Keys of the keyboard, each at most once, read out from the lowest: a hit's notes, without
    searching and sorting them. */
class KeySet
{
public:
    void add (int note) noexcept
    {
        if (note >= 0 && note < 128)
            bits[(size_t) note / 64] |= uint64_t { 1 } << (note % 64);
    }

    /** Writes the keys out from the lowest, as many as fit, and returns how many it wrote. */
    template <size_t size>
    int ascending (std::array<int, size>& notes) const noexcept
    {
        auto count = 0;
        for (size_t word = 0; word < bits.size(); ++word)
        {
            // The lowest bit left is the lowest key left: its index is the count of zeros below it.
            for (auto rest = bits[word]; rest != 0 && count < (int) size; rest &= rest - 1)
                notes[(size_t) count++] = (int) word * 64 + __builtin_ctzll (rest);
        }
        return count;
    }

private:
    std::array<uint64_t, 2> bits {};
};

/** The velocity of a hit: its percentage of the velocity played, as MIDI counts it. */
float hitVelocity (float played, int percent) noexcept
{
    const auto midi = std::clamp ((int) std::lrint (played * 127.0f), 1, 127);
    const auto scaled = std::clamp ((midi * std::clamp (percent, PatternStep::minVelocity, PatternStep::maxVelocity) + 50) / 100, 1, 127);
    return (float) scaled * (1.0f / 127.0f);
}
} // namespace

int ChordPerformer::patternIndexOnBars (const StepGrid& grid, int length, bool chordBegins) const noexcept
{
    // The song's grid point j plays step j; a chord struck between two plays the earlier's.
    const auto point = chordBegins || ! nextStepOnGrid ? songPositionOfStep (chordBegins) : nextGridPoint;
    return wrapped (grid.indexAtOrBefore (point), length);
}

void ChordPerformer::playPatternStep (bool chordBegins)
{
    const auto& pattern = *settings.pattern;
    const auto length = pattern.stepCount();
    const auto grid = pattern.grid();

    // The pattern's steps by the chord's step count, or by the song's grid points.
    const auto onBars = stepsOnGrid() && pattern.start == Pattern::Start::bar;
    const auto index = onBars ? patternIndexOnBars (grid, length, chordBegins) : stepIndex % length;
    const auto& step = pattern.steps[(size_t) index];

    // Off the grid, the first step of each pair lasts the swing's share of the pair.
    const auto share = stepIndex % 2 == 0 ? 2.0 * grid.swing : 2.0 * (1.0 - grid.swing);
    const auto stepLength = scheduleNextStep (grid, chordBegins, share);

    stepIndex = (stepIndex + 1) % stepIndexWrap;
    const auto nextIndex = onBars ? wrapped (grid.indexAtOrBefore (nextGridPoint), length) : stepIndex % length;
    const auto tiedOn = pattern.steps[(size_t) nextIndex].kind == PatternStep::Kind::tie;

    patternStep.store (index, std::memory_order_relaxed);
    stepEventSample = never;

    if (step.kind == PatternStep::Kind::tie)
    {
        if (stepNoteCount == 0 || tiedOn)
            gateOffSample = never;
        else
            gateOffSample = sampleClock + std::max ((int64_t) 1, (int64_t) (step.gateShare() * (double) stepLength));
        return;
    }

    releaseStepNotes();
    gateOffSample = never;

    if (step.kind == PatternStep::Kind::hit)
    {
        prepareHit (step, stepLength, tiedOn);
        startRepeat (0);
    }
}

void ChordPerformer::prepareHit (const PatternStep& step, int64_t length, bool tiedOn)
{
    const auto octave = 12 * std::clamp (step.octave, PatternStep::minOctave, PatternStep::maxOctave);
    KeySet keys;

    // Chord tones by index from 1, the lowest; past the chord's size they go on an octave up.
    const auto indices = std::clamp (step.count, 0, PatternStep::maxNotes);
    if (indices == 0)
    {
        for (int i = 0; i < chordSize; ++i)
            keys.add (chordNotes[(size_t) i] + octave);
    }
    else
    {
        for (int i = 0; i < indices; ++i)
        {
            const auto tone = std::max (1, (int) step.notes[(size_t) i]) - 1;
            keys.add (chordNotes[(size_t) (tone % chordSize)] + 12 * (tone / chordSize) + octave);
        }
    }

    hit.count = keys.ascending (hit.notes);
    if (step.strum == PatternStep::Strum::down)
        std::reverse (hit.notes.begin(), hit.notes.begin() + hit.count);

    hit.velocity = hitVelocity (chordVelocity, step.velocity);
    hit.gate = step.gateShare();
    hit.strumInterval = step.strum == PatternStep::Strum::up || step.strum == PatternStep::Strum::down ? strumInterval() : 0;

    // A step of fewer samples than repeats plays one repeat a sample.
    hit.repeats = (int) std::min ((int64_t) std::clamp (step.ratchet, PatternStep::minRatchet, PatternStep::maxRatchet), length);
    for (int i = 0; i <= hit.repeats; ++i)
        hit.repeatStarts[(size_t) i] = sampleClock + (int64_t) i * length / hit.repeats;
    hit.tiedOn = tiedOn;
}

void ChordPerformer::startRepeat (int repeat)
{
    releaseStepNotes();

    hit.repeat = repeat;
    const auto repeatStart = hit.repeatStarts[(size_t) repeat];
    const auto repeatEnd = hit.repeatStarts[(size_t) repeat + 1];

    if (repeat + 1 == hit.repeats && hit.tiedOn)
    {
        gateOffSample = never;
        hit.soundEnd = repeatEnd;
    }
    else
    {
        gateOffSample = repeatStart + std::max ((int64_t) 1, (int64_t) (hit.gate * (double) (repeatEnd - repeatStart)));
        hit.soundEnd = gateOffSample;
    }

    // Every note at once, or a strum's first; the rest of a strum follow as step events.
    hit.nextNote = hit.strumInterval > 0 ? std::min (1, hit.count) : hit.count;
    startStepNotes (hit.notes.data(), hit.nextNote, hit.velocity);
    scheduleStepEvent();
}

void ChordPerformer::scheduleStepEvent() noexcept
{
    if (hit.nextNote < hit.count)
    {
        const auto at = hit.repeatStarts[(size_t) hit.repeat] + hit.nextNote * hit.strumInterval;
        if (at < hit.soundEnd)
        {
            stepEventSample = at;
            return;
        }

        hit.nextNote = hit.count;
    }

    const auto next = hit.repeat + 1;
    stepEventSample = next < hit.repeats ? hit.repeatStarts[(size_t) next] : never;
}

void ChordPerformer::playStepEvent()
{
    if (hit.nextNote < hit.count)
    {
        startStepNote (hit.notes[(size_t) hit.nextNote++], hit.velocity);
        scheduleStepEvent();
    }
    else if (hit.repeat + 1 < hit.repeats)
    {
        startRepeat (hit.repeat + 1);
    }
    else
    {
        stepEventSample = never;
    }
}
} // namespace nuvel
