/*
 * Plays one step of a strum, arpeggio or pulse and sets when the next is due. The trigger plays
 * the first step and the block's clock the later ones, until the chord is released and its
 * deadlines are cleared.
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

constexpr int strumMode = 1;
constexpr int arpUpMode = 2;
constexpr int arpDownMode = 3;
constexpr int pulseMode = 5;
constexpr int stepIndexWrap = 1000000;
} // namespace

// The size must be at least 1, as it is a divisor.
int ChordPerformer::arpeggioIndex (int mode, int step, int size) noexcept
{
    if (mode == arpUpMode)
        return step % size;

    if (mode == arpDownMode)
        return size - 1 - step % size;

    // Bounce: up and back down without repeating the turning notes.
    if (size < 2)
        return 0;

    // Four notes give a period of 6 and the indices 0, 1, 2, 3, 2, 1.
    const auto period = 2 * size - 2;
    const auto position = step % period;
    return position < size ? position : period - position;
}

void ChordPerformer::playStep()
{
    if (chordSize < 1)
    {
        nextStepSample = -1;
        return;
    }

    const auto rate = std::clamp (settings.rate, 0, (int) beats.size() - 1);
    // At 48000 Hz and 120 beats a minute, an eighth is 12000 samples.
    const auto stepLength = std::max ((int64_t) 1, (int64_t) std::llround (sampleRate * 60.0 / tempo() * beats[(size_t) rate]));

    // Strummed notes ring until the chord is released, so there is no gate-off and no next step
    // after the last note.
    if (chordMode == strumMode)
    {
        if (stepIndex < chordSize)
            startStepNote (chordNotes[(size_t) stepIndex++]);

        if (stepIndex < chordSize)
            nextStepSample = sampleClock + std::max ((int64_t) 1, (int64_t) (sampleRate * (double) settings.strum * 0.001));
        else
            nextStepSample = -1;

        gateOffSample = -1;
        return;
    }

    releaseStepNotes();

    if (chordMode == pulseMode)
    {
        for (int i = 0; i < chordSize; ++i)
            startStepNote (chordNotes[(size_t) i]);
    }
    else
    {
        startStepNote (chordNotes[(size_t) arpeggioIndex (chordMode, stepIndex, chordSize)]);
    }

    stepIndex = (stepIndex + 1) % stepIndexWrap;
    // A gate of 0.5 on a 12000-sample step ends the notes after 6000. A gate above 1 cannot
    // overlap steps, as the next step releases them first.
    gateOffSample = sampleClock + std::max ((int64_t) 1, (int64_t) (settings.gate * (float) stepLength));
    nextStepSample = sampleClock + stepLength;
}
} // namespace nuvel
