// How the synth knows that its effects hold only zeros, or nothing anyone could hear, and what it
// does then: a silent synth only moves its clocks on, and an inaudible tail is ended.

#include "engine/Synth.h"
#include "engine/SynthPhase.h"
#include "engine/VectorLanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nuvel
{

namespace
{
template <typename Position>
void advancePosition (Position& position, size_t size, int samples)
{
    // A block is mostly shorter than the buffer: then one comparison wraps it.
    const auto moved = static_cast<size_t> (position) + (static_cast<size_t> (samples) < size ? static_cast<size_t> (samples) : static_cast<size_t> (samples) % size);
    position = static_cast<Position> (moved < size ? moved : moved - size);
}

// Sets `count` values from `first` on to zero, wrapping at the end.
void clearStretch (std::vector<float>& buffer, size_t first, size_t count)
{
    const size_t before = std::min (count, buffer.size() - first);
    std::fill_n (buffer.begin() + static_cast<std::ptrdiff_t> (first), before, 0.0f);
    std::fill_n (buffer.begin(), count - before, 0.0f);
}

// The `count` values written last before the write position.
void clearLatest (std::vector<float>& buffer, size_t write, size_t count)
{
    clearStretch (buffer, (write + buffer.size() - count) % buffer.size(), count);
}
} // namespace

void Synth::measureEffectBuffers()
{
    effectSizes[chorusPair] = chorusLeft.size();
    effectSizes[delayPair] = delayLeft.size();
    effectSizes[diffuserLeft1Buffer] = diffuserLeft1.buffer.size();
    effectSizes[diffuserLeft2Buffer] = diffuserLeft2.buffer.size();
    effectSizes[diffuserRight1Buffer] = diffuserRight1.buffer.size();
    effectSizes[diffuserRight2Buffer] = diffuserRight2.buffer.size();
    for (size_t i = 0; i < numReverbLines; ++i)
        effectSizes[firstReverbLine + i] = reverbLines[i].buffer.size();
}

bool Synth::holdsOnlyZeros (EffectBuffer buffer) const
{
    return writtenPeaks[buffer] == 0 && zeroRuns[buffer] >= effectSizes[buffer];
}

void Synth::countRuns (int samples)
{
    // A stretch with any value other than +0 written starts the zero count again after it, one
    // with any value at or above the inaudible level the quiet count.
    const uint32_t quietKey = magnitudeKey (inaudibleLevel);
    for (size_t i = 0; i < numEffectBuffers; ++i)
    {
        zeroRuns[i] = writtenPeaks[i] == 0 ? zeroRuns[i] + static_cast<uint64_t> (samples) : 0;
        quietRuns[i] = writtenPeaks[i] < quietKey ? quietRuns[i] + static_cast<uint64_t> (samples) : 0;
    }
    writtenPeaks.fill (0);
}

uint64_t Synth::delayReach (float longestDelayTime) const
{
    const uint64_t size = effectSizes[delayPair];
    if (! (longestDelayTime < static_cast<float> (size) - 4.0f))
        return size;

    // A tap d samples back reads the values written ceil(d) and ceil(d) - 1 samples ago; one more
    // for the rounding of its position.
    return static_cast<uint64_t> (std::max (longestDelayTime, 1.0f)) + 2;
}

uint64_t Synth::reach (size_t buffer, float longestDelayTime) const
{
    return buffer == delayPair ? delayReach (longestDelayTime) : effectSizes[buffer];
}

bool Synth::silent() const
{
    return silentWithDelayTime (smoothDelayTime);
}

bool Synth::silentWithDelayTime (float longestDelayTime) const
{
    if (! prepared || std::any_of (voices.begin(), voices.end(), [] (const Voice& voice) { return voice.active; }))
        return false;

    const uint64_t delayReached = delayReach (longestDelayTime);
    for (size_t i = 0; i < numEffectBuffers; ++i)
        if (writtenPeaks[i] != 0 || zeroRuns[i] < (i == delayPair ? delayReached : effectSizes[i]))
            return false;

    const auto isZero = [] (float value) { return magnitudeKey (value) == 0; };
    const auto allZero = [&isZero] (const auto& values) { return std::all_of (values.begin(), values.end(), isZero); };
    if (! (allZero (reverbDamping) && allZero (delayLowpass) && allZero (delayDcTrack) && allZero (dcInput) && allZero (dcOutput)))
        return false;

    // Zeros times a finite level stay zeros.
    const float levels[] = { smoothChorus, smoothDelay, smoothReverb, smoothDelayTime, smoothGain };
    return std::all_of (std::begin (levels), std::end (levels), [] (float level) { return std::isfinite (level); });
}

void Synth::passSilence (int samples, const Targets& targets)
{
    // A smoothed value that stands still once stands still for good, as each step depends only
    // on the value and its target.
    smoothTowards (targets, samples, false);

    for (int n = 0; n < samples && crossfade != 1.0f; ++n)
        stepCrossfade();

    // The phases end exactly where repeated addition takes them, sample by sample.
    advancePhase (lfoPhase, lfoIncrement, samples, nullptr, lfoRun);
    advancePhase (chorusPhase, chorusIncrement, samples, nullptr, chorusRun);

    // An ended tail may have left older values in the delay, beyond its taps' reach. The zeros
    // rendering would write over them are written, for a slower tempo to find later.
    const size_t delaySize = delayLeft.size();
    if (zeroRuns[delayPair] < delaySize)
    {
        const size_t passed = std::min (delaySize - static_cast<size_t> (zeroRuns[delayPair]), static_cast<size_t> (samples));
        clearStretch (delayLeft, static_cast<size_t> (delayWrite), passed);
        clearStretch (delayRight, static_cast<size_t> (delayWrite), passed);
    }

    advancePosition (chorusWrite, chorusLeft.size(), samples);
    advancePosition (delayWrite, delaySize, samples);
    for (auto* line : { &diffuserLeft1, &diffuserLeft2, &diffuserRight1, &diffuserRight2 })
        advancePosition (line->index, line->buffer.size(), samples);
    for (auto& line : reverbLines)
        advancePosition (line.index, line.buffer.size(), samples);

    // Only the delay's runs can fall short of what its reads reach: every other buffer's already
    // cover its length, and a run of quiet values is never shorter than the run of zeros.
    zeroRuns[delayPair] += static_cast<uint64_t> (samples);
    quietRuns[delayPair] += static_cast<uint64_t> (samples);
    quietOutputRun += static_cast<uint64_t> (samples);
}

bool Synth::tailInaudible (float longestDelayTime) const
{
    if (std::any_of (voices.begin(), voices.end(), [] (const Voice& voice) { return voice.active; }))
        return false;

    // Whatever the reads of a buffer can still reach was written below the level; the output has
    // stayed below it for as long as the furthest of them reaches back.
    uint64_t furthest = 0;
    for (size_t i = 0; i < numEffectBuffers; ++i)
    {
        const uint64_t reached = reach (i, longestDelayTime);
        if (quietRuns[i] < reached)
            return false;
        furthest = std::max (furthest, reached);
    }

    const auto inaudible = [] (float value) { return std::abs (value) < inaudibleLevel; };
    const auto allInaudible = [&inaudible] (const auto& values) { return std::all_of (values.begin(), values.end(), inaudible); };
    return quietOutputRun >= furthest && allInaudible (reverbDamping) && allInaudible (delayLowpass)
           && allInaudible (delayDcTrack) && allInaudible (dcInput) && allInaudible (dcOutput);
}

void Synth::endTail()
{
    for (auto* buffer : { &chorusLeft, &chorusRight })
        std::fill (buffer->begin(), buffer->end(), 0.0f);
    for (auto* line : { &diffuserLeft1, &diffuserLeft2, &diffuserRight1, &diffuserRight2 })
        std::fill (line->buffer.begin(), line->buffer.end(), 0.0f);
    for (auto& line : reverbLines)
        std::fill (line.buffer.begin(), line.buffer.end(), 0.0f);
    zeroRuns = effectSizes;

    // The delay's taps could yet reach further back than its quiet run, should the tempo slow
    // down: what lies beyond it stays as it is.
    const auto quiet = static_cast<size_t> (std::min<uint64_t> (quietRuns[delayPair], delayLeft.size()));
    clearLatest (delayLeft, static_cast<size_t> (delayWrite), quiet);
    clearLatest (delayRight, static_cast<size_t> (delayWrite), quiet);
    zeroRuns[delayPair] = quiet;

    reverbDamping.fill (0.0f);
    delayLowpass.fill (0.0f);
    delayDcTrack.fill (0.0f);
    dcInput.fill (0.0f);
    dcOutput.fill (0.0f);
}

} // namespace nuvel
