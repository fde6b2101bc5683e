/*
 * Plays one step of the sounding chord, by pattern, strum, pulse or arpeggio, and sets the samples
 * at which the next step and the end of the gate fall due. stepIndex carries the position from one
 * call to the next; pulse and arpeggio release the step before, while a strum lets its notes add
 * up.
 */
#include "performer/ChordPerformer.h"

#include <algorithm>
#include <cmath>

namespace nuvel
{
namespace
{
// Step length in beats for each rate: 1/4, 1/8, 1/8 triplet, 1/16.
constexpr std::array<double, 4> beats { 1.0, 0.5, 1.0 / 3.0, 0.25 };
} // namespace

// The size must be at least 1.
int ChordPerformer::arpeggioIndex (int mode, int step, int size) noexcept
{
    if (mode == arpUpMode)
        return step % size;

    if (mode == arpDownMode)
        return size - 1 - step % size;

    // Bounce: up and back down without repeating the turning notes.
    if (size < 2)
        return 0;

    // Size 4 has period 6 and plays 0, 1, 2, 3, 2, 1. Size 1 would give period 0, hence the return
    // above.
    const auto period = 2 * size - 2;
    const auto position = step % period;
    return position < size ? position : period - position;
}

int64_t ChordPerformer::strumInterval() const noexcept
{
    // 30 ms at 48000 Hz is 1440 samples; at least one, so that a strum always moves forward.
    return std::max ((int64_t) 1, (int64_t) (sampleRate * (double) settings.strum * 0.001));
}

StepGrid ChordPerformer::chordGrid() const noexcept
{
    if (chordOnPattern && settings.pattern != nullptr)
        return settings.pattern->grid();

    // A swing of 0.5 makes both steps of a pair equally long.
    return { beats[(size_t) std::clamp (settings.rate, 0, (int) beats.size() - 1)], 0.5 };
}

void ChordPerformer::playStep (bool chordBegins)
{
    // An empty chord would mean a division by zero in the index calculations.
    if (chordSize < 1)
    {
        nextStepSample = never;
        return;
    }

    if (chordOnPattern)
    {
        if (settings.pattern != nullptr)
            playPatternStep (chordBegins);
        else
            nextStepSample = never;
        return;
    }

    if (chordMode == strumMode)
    {
        // Here stepIndex counts the notes started and does not wrap, so the strum ends after the
        // last one.
        if (stepIndex < chordSize)
            startStepNote (chordNotes[(size_t) stepIndex++]);

        if (stepIndex < chordSize)
            nextStepSample = sampleClock + strumInterval();
        else
            nextStepSample = never;

        gateOffSample = never;
        return;
    }

    releaseStepNotes();

    if (chordMode == pulseMode)
    {
        startStepNotes (chordNotes.data(), chordSize, chordVelocity);
    }
    else
    {
        startStepNote (chordNotes[(size_t) arpeggioIndex (chordMode, stepIndex, chordSize)]);
    }

    stepIndex = (stepIndex + 1) % stepIndexWrap;

    // A step's gate is its share of the step's own length, on the grid as off it.
    const auto stepLength = scheduleNextStep (chordGrid(), chordBegins, 1.0);
    gateOffSample = sampleClock + std::max ((int64_t) 1, (int64_t) (settings.gate * (float) stepLength));
}
} // namespace nuvel
