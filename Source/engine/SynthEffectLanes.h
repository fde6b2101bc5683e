#pragma once

/*  The effects for a chunk of samples, sample by sample as the sound demands (the delay and the
    reverb feed back), but with the work inside a sample side by side: the four chorus taps, the
    two delay taps and the eight reverb lines each run as lanes. Positions, indexes and filter
    states stay in registers for the whole chunk. Internal linkage, as for the lanes themselves:
    SynthPaths compiles this once per instruction set.
*/

#include "engine/VectorLanes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace nuvel
{
namespace
{

constexpr float hadamardScale = 0.35355338f; // 1 / sqrt(8) keeps the mix energy-preserving
constexpr float diffusion = 0.58f;
constexpr float reverbInputGain = 0.24f;
constexpr float reverbDampingFactor = 0.24f;
constexpr float delayFeedback = 0.43f;

using Float4 = FloatLanes<4>;
using Int4 = IntLanes<4>;
using Double4 = DoubleLanes<4>;

inline uint32_t bitsOf (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// A circular buffer as the effects read it: its samples and its size.
struct Ring
{
    float* data;
    size_t size;
};

// Reads four circular buffers, one per lane, each at a fractional delay behind its write
// position, interpolating linearly.
inline Float4 readFractional (const std::array<Ring, 4>& rings, const Double4& writes, const Double4& delays, const Double4& sizes)
{
    const Double4 lowest = lanes<4> (1.0), highest = sizes - 2.0;
    const Double4 held = select (delays < lowest, lowest, select (highest < delays, highest, delays));
    Double4 position = writes - held;
    position = select (position < 0.0, position + sizes, position);

    Float4 start, next, fraction;
    for (size_t lane = 0; lane < 4; ++lane)
    {
        const auto& ring = rings[lane];
        double at = position[lane];
        auto index = static_cast<size_t> (at);
        // A position a hair below zero can round up to the full size when wrapped.
        if (index >= ring.size)
        {
            index = 0;
            at = 0.0;
        }

        const size_t following = index + 1 == ring.size ? 0 : index + 1;
        start[lane] = ring.data[index];
        next[lane] = ring.data[following];
        fraction[lane] = static_cast<float> (at - static_cast<double> (index));
    }

    return start + (next - start) * fraction;
}

// A two-stage butterfly on each half of the lines, in Sylvester's order; the third stage joins
// the halves.
inline Float4 halfHadamard (const Float4& x)
{
    const Int4 odd { 0, -1, 0, -1 }, upper { 0, 0, -1, -1 };
    const Float4 firstLow = __builtin_shufflevector (x, x, 0, 0, 2, 2), firstHigh = __builtin_shufflevector (x, x, 1, 1, 3, 3);
    const Float4 a = select (odd, firstLow - firstHigh, firstLow + firstHigh);
    const Float4 secondLow = __builtin_shufflevector (a, a, 0, 1, 0, 1), secondHigh = __builtin_shufflevector (a, a, 2, 3, 2, 3);
    return select (upper, secondLow - secondHigh, secondLow + secondHigh);
}

struct AllPass
{
    float* data;
    size_t size, index;
    uint32_t written;

    float process (float input)
    {
        const float delayed = data[index];
        const float output = delayed - diffusion * input;
        const float stored = Synth::flushDenormal (input + diffusion * output);
        data[index] = stored;
        written |= bitsOf (stored);
        if (++index == size)
            index = 0;
        return output;
    }
};

inline AllPass allPassOf (Synth::DelayLine& line) { return { line.buffer.data(), line.buffer.size(), line.index, 0 }; }

// Runs the chunk's voice mix through chorus, delay and reverb, in place, with each sample's
// levels and delay time from the chunk. The bits of every value written into a buffer are ORed
// into `written`.
inline void processEffectLanes (Synth& synth, Synth::Chunk& chunk, Synth::EffectWrites& written)
{
    const double sampleRate = synth.sampleRate;
    const std::array<Ring, 4> chorusRings { Ring { synth.chorusLeft.data(), synth.chorusLeft.size() },
                                            Ring { synth.chorusRight.data(), synth.chorusRight.size() },
                                            Ring { synth.chorusRight.data(), synth.chorusRight.size() },
                                            Ring { synth.chorusLeft.data(), synth.chorusLeft.size() } };
    const std::array<Ring, 4> delayRings { Ring { synth.delayLeft.data(), synth.delayLeft.size() },
                                           Ring { synth.delayRight.data(), synth.delayRight.size() },
                                           Ring { synth.delayLeft.data(), synth.delayLeft.size() },
                                           Ring { synth.delayRight.data(), synth.delayRight.size() } };
    const Double4 chorusSize = lanes<4> (static_cast<double> (synth.chorusLeft.size()));
    const Double4 delaySize = lanes<4> (static_cast<double> (synth.delayLeft.size()));
    const int chorusLength = static_cast<int> (synth.chorusLeft.size());
    const int delayLength = static_cast<int> (synth.delayLeft.size());

    // Chorus taps A and D read the left line, B and C the right, with their phases spread.
    const double base = 0.018 * sampleRate;
    const Double4 tapBase { { base, 1.23 * base }, { base, 1.23 * base } };
    const Double4 tapPhase { { 0.0, 0.37 }, { 0.25, 0.71 } };

    int chorusWrite = synth.chorusWrite, delayWrite = synth.delayWrite;
    double chorusPhase = synth.chorusPhase;
    auto delayLowpass = synth.delayLowpass, delayDcTrack = synth.delayDcTrack;
    const float toneCoefficient = synth.delayToneCoefficient;

    AllPass diffusers[4] { allPassOf (synth.diffuserLeft1), allPassOf (synth.diffuserLeft2), allPassOf (synth.diffuserRight1),
                           allPassOf (synth.diffuserRight2) };

    std::array<float*, Synth::numReverbLines> lineData;
    std::array<size_t, Synth::numReverbLines> lineSize, lineIndex;
    for (size_t i = 0; i < Synth::numReverbLines; ++i)
    {
        lineData[i] = synth.reverbLines[i].buffer.data();
        lineSize[i] = synth.reverbLines[i].buffer.size();
        lineIndex[i] = synth.reverbLines[i].index;
    }

    const auto halves = [] (const std::array<float, Synth::numReverbLines>& values) {
        return std::array<Float4, 2> { Float4 { values[0], values[1], values[2], values[3] }, Float4 { values[4], values[5], values[6], values[7] } };
    };
    std::array<Float4, 2> damping = halves (synth.reverbDamping);
    const std::array<Float4, 2> feedback = halves (synth.reverbFeedback);
    // Lines 0-3 take the left input, 4-7 the right, with alternating signs.
    const Float4 inputGain { reverbInputGain, -reverbInputGain, reverbInputGain, -reverbInputGain };
    Int4 lineWrites[2] {};
    uint32_t chorusWrites = 0, delayWrites = 0;

    for (size_t n = 0; n < static_cast<size_t> (chunk.length); ++n)
    {
        const float left = chunk.mixLeft[n], right = chunk.mixRight[n];
        const float chorus = chunk.chorus[n];

        // Chorus: each side hears mostly its own line and partly the other, with the taps spread in phase.
        const double depth = sampleRate * (0.0014 + 0.0025 * chorus);
        const Float4 modulation = tableSine<true, 4> (synth.sineTable.data(), lanes<4> (chorusPhase) + tapPhase);
        const Float4 taps = readFractional (chorusRings, lanes<4> (chorusWrite), tapBase + depth * toDouble<Double4> (modulation), chorusSize);

        chorusRings[0].data[chorusWrite] = left;
        chorusRings[1].data[chorusWrite] = right;
        chorusWrites |= bitsOf (left) | bitsOf (right);
        if (++chorusWrite == chorusLength)
            chorusWrite = 0;
        chorusPhase += synth.chorusIncrement;
        wrapPhase (chorusPhase);

        const float wetLeft = 0.6f * taps[0] + 0.4f * taps[1];
        const float wetRight = 0.6f * taps[2] + 0.4f * taps[3];
        const float chorusLeftOut = left * (1.0f - 0.22f * chorus) + wetLeft * 0.48f * chorus;
        const float chorusRightOut = right * (1.0f - 0.22f * chorus) + wetRight * 0.48f * chorus;

        // Delay: a dotted eighth on the left, a quarter on the right, fed back crosswise so echoes alternate.
        const double beat = chunk.delayTime[n];
        const Float4 delayTaps = readFractional (delayRings, lanes<4> (delayWrite), Double4 { { 0.75 * beat, beat }, { 0.75 * beat, beat } }, delaySize);
        float returns[2];
        for (size_t c = 0; c < 2; ++c)
        {
            delayLowpass[c] = Synth::flushDenormal (delayLowpass[c] + (delayTaps[c] - delayLowpass[c]) * toneCoefficient);
            delayDcTrack[c] = Synth::flushDenormal (delayDcTrack[c] + (delayLowpass[c] - delayDcTrack[c]) * 0.002f);
            returns[c] = Synth::flushDenormal (delayLowpass[c] - delayDcTrack[c]);
        }

        const float delayInLeft = chorusLeftOut + delayFeedback * returns[1];
        const float delayInRight = chorusRightOut + delayFeedback * returns[0];
        delayRings[0].data[delayWrite] = delayInLeft;
        delayRings[1].data[delayWrite] = delayInRight;
        delayWrites |= bitsOf (delayInLeft) | bitsOf (delayInRight);
        if (++delayWrite == delayLength)
            delayWrite = 0;

        const float delay = chunk.delay[n];
        const float delayedLeft = chorusLeftOut + 0.62f * delay * returns[0];
        const float delayedRight = chorusRightOut + 0.62f * delay * returns[1];

        // Reverb: two all-pass diffusers per side into an eight-line feedback delay network.
        const float inLeft = diffusers[1].process (diffusers[0].process (delayedLeft));
        const float inRight = diffusers[3].process (diffusers[2].process (delayedRight));

        const auto lineOutput = [&] (size_t i) { return lineData[i][lineIndex[i]]; };
        const std::array<Float4, 2> read { Float4 { lineOutput (0), lineOutput (1), lineOutput (2), lineOutput (3) },
                                           Float4 { lineOutput (4), lineOutput (5), lineOutput (6), lineOutput (7) } };

        std::array<Float4, 2> stored {};
        for (size_t half = 0; half < 2; ++half)
            damping[half] = flushLanes (damping[half] + (read[half] - damping[half]) * reverbDampingFactor);

        const Float4 low = halfHadamard (damping[0]), high = halfHadamard (damping[1]);
        const Float4 mixed[2] = { low + high, low - high };
        const float inputs[2] = { inLeft, inRight };
        for (size_t half = 0; half < 2; ++half)
        {
            stored[half] = flushLanes (mixed[half] * hadamardScale * feedback[half] + inputs[half] * inputGain);
            lineWrites[half] |= (Int4) stored[half];
        }

        for (size_t i = 0; i < Synth::numReverbLines; ++i)
        {
            lineData[i][lineIndex[i]] = stored[i / 4][i % 4];
            if (++lineIndex[i] == lineSize[i])
                lineIndex[i] = 0;
        }

        const Float4 d0 = damping[0], d1 = damping[1];
        const float reverbLeft = (d0[0] + d0[1] - d0[2] + d0[3]) * 0.34f;
        const float reverbRight = (d1[0] - d1[1] + d1[2] + d1[3]) * 0.34f;

        const float reverb = chunk.reverb[n];
        chunk.mixLeft[n] = delayedLeft + 0.85f * reverb * reverbLeft;
        chunk.mixRight[n] = delayedRight + 0.85f * reverb * reverbRight;
    }

    synth.chorusWrite = chorusWrite;
    synth.delayWrite = delayWrite;
    synth.chorusPhase = chorusPhase;
    synth.delayLowpass = delayLowpass;
    synth.delayDcTrack = delayDcTrack;
    written[Synth::chorusPair] |= chorusWrites;
    written[Synth::delayPair] |= delayWrites;

    Synth::DelayLine* const diffuserLines[4] { &synth.diffuserLeft1, &synth.diffuserLeft2, &synth.diffuserRight1, &synth.diffuserRight2 };
    for (size_t i = 0; i < 4; ++i)
    {
        diffuserLines[i]->index = diffusers[i].index;
        written[Synth::diffuserLeft1Buffer + i] |= diffusers[i].written;
    }

    for (size_t i = 0; i < Synth::numReverbLines; ++i)
    {
        synth.reverbLines[i].index = lineIndex[i];
        synth.reverbDamping[i] = damping[i / 4][i % 4];
        written[Synth::firstReverbLine + i] |= static_cast<uint32_t> (lineWrites[i / 4][i % 4]);
    }
}

} // namespace
} // namespace nuvel
