#pragma once

/*  The effects over a chunk of samples. Every buffer the effects read is read further back than
    the stretch being written (the chorus at least 14 ms, the delay at least 0.15 s, the diffusers
    and reverb lines their lengths), so the reads of a whole stretch come from samples written
    before it: each stage can run across the stretch's samples side by side, and only the delay's
    tone filter and the reverb's feedback network go sample by sample. Where a read comes closer
    (settings set by hand), the chunk is cut into shorter stretches, down to single samples. The
    arithmetic of each sample is that of the plain sample-by-sample effects, so the output is the
    same. Internal linkage, as for the lanes themselves: SynthPaths compiles this once per
    instruction set.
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

// A stretch of samples, with room past its end for a last block of lanes.
template <typename T>
using Stretch = std::array<T, Synth::chunkSize + Synth::maxLanes>;

// The largest magnitude key of the values, or of what was noted before.
inline void notePeak (uint32_t& peak, const float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        peak = std::max (peak, Synth::magnitudeKey (values[i]));
}

template <int width>
FloatLanes<width> loadLanes (const float* values)
{
    FloatLanes<width> lanes;
    std::memcpy (&lanes, values, sizeof lanes);
    return lanes;
}

template <int width>
DoubleLanes<width> loadLanes (const double* values)
{
    DoubleLanes<width> lanes;
    std::memcpy (&lanes.low, values, sizeof lanes.low);
    std::memcpy (&lanes.high, values + width / 2, sizeof lanes.high);
    return lanes;
}

template <int width>
void storeLanes (float* values, const FloatLanes<width>& lanes) { std::memcpy (values, &lanes, sizeof lanes); }

// A circular buffer as the effects see it: its samples and its size.
struct Ring
{
    float* data;
    size_t size;

    // Copies a stretch in from `at` on, or out, wrapping at the end.
    void write (size_t at, const float* values, size_t count) const
    {
        const size_t first = std::min (count, size - at);
        std::memcpy (data + at, values, first * sizeof (float));
        std::memcpy (data, values + first, (count - first) * sizeof (float));
    }

    void read (size_t at, float* values, size_t count) const
    {
        const size_t first = std::min (count, size - at);
        std::memcpy (values, data + at, first * sizeof (float));
        std::memcpy (values + first, data, (count - first) * sizeof (float));
    }
};

inline Ring ringOf (std::vector<float>& buffer) { return { buffer.data(), buffer.size() }; }
inline Ring ringOf (Synth::DelayLine& line) { return ringOf (line.buffer); }

// The write positions of `width` successive samples from `first` on, wrapped; the buffers
// are longer than a chunk, so one wrap is enough.
template <int width>
DoubleLanes<width> writePositions (size_t first, size_t size)
{
    DoubleLanes<width> positions = lanes<width> (static_cast<double> (first));
    for (size_t lane = 0; lane < width / 2; ++lane)
    {
        positions.low[lane] += static_cast<double> (lane);
        positions.high[lane] += static_cast<double> (lane + width / 2);
    }
    const auto wrapped = static_cast<double> (size);
    return select (positions < wrapped, positions, positions - wrapped);
}

// Reads a ring at a fractional delay behind each lane's write position, interpolating linearly.
template <int width>
FloatLanes<width> readFractional (const Ring& ring, const DoubleLanes<width>& writes, const DoubleLanes<width>& delays)
{
    using IntHalf = typename LaneTypes<width>::IntHalf;
    using Int = IntLanes<width>;

    const auto size = static_cast<double> (ring.size);
    const DoubleLanes<width> lowest = lanes<width> (1.0), highest = lanes<width> (size - 2.0);
    const DoubleLanes<width> held = select (delays < lowest, lowest, select (highest < delays, highest, delays));
    DoubleLanes<width> position = writes - held;
    position = select (position < 0.0, position + size, position);

    // Truncation: the positions are below 2^31.
    DoubleLanes<width> whole { truncated<DoubleHalf<width>, IntHalf> (position.low), truncated<DoubleHalf<width>, IntHalf> (position.high) };
    // A position a hair below zero can round up to the full size when wrapped.
    const auto inside = whole < size;
    whole = select (inside, whole, lanes<width> (0.0));
    position = select (inside, position, lanes<width> (0.0));

    const FloatLanes<width> fraction = toFloat (position - whole);
    const Int index = join<Int> (__builtin_convertvector (whole.low, IntHalf), __builtin_convertvector (whole.high, IntHalf));
    const Int following = index + 1 == static_cast<int> (ring.size) ? Int {} : index + 1;

    // Successive samples mostly read successive entries: then both runs load at once.
    FloatLanes<width> start, next;
    Int successive;
    for (size_t lane = 0; lane < width; ++lane)
        successive[lane] = static_cast<int> (lane);
    if (! anyLane (following != index + 1 || index != index[0] + successive))
    {
        std::memcpy (&start, ring.data + index[0], sizeof start);
        std::memcpy (&next, ring.data + index[0] + 1, sizeof next);
    }
    else
    {
        for (size_t lane = 0; lane < width; ++lane)
        {
            start[lane] = ring.data[index[lane]];
            next[lane] = ring.data[following[lane]];
        }
    }

    return start + (next - start) * fraction;
}

// An all-pass diffuser over a stretch no longer than its line, in place.
inline void allPass (Synth::DelayLine& line, float* values, size_t count, uint32_t& written)
{
    float* const data = line.buffer.data();
    const size_t size = line.buffer.size();

    for (size_t done = 0; done < count;)
    {
        const size_t length = std::min (count - done, size - line.index);
        float* const stored = data + line.index;
        float* const io = values + done;
        for (size_t i = 0; i < length; ++i)
        {
            const float output = stored[i] - diffusion * io[i];
            stored[i] = Synth::flushDenormal (io[i] + diffusion * output);
            io[i] = output;
        }

        notePeak (written, stored, length);
        line.index = line.index + length == size ? 0 : line.index + length;
        done += length;
    }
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

// How many samples from `start` on can run side by side: no read may reach what the stretch
// writes. A read a delay d back at sample n touches the sample written d - 1 before n at the
// nearest, so every delay must stay more than the stretch's length plus one, with one more for
// rounding.
inline size_t stretchLength (const Synth& synth, const Synth::Chunk& chunk, size_t start)
{
    const size_t end = static_cast<size_t> (chunk.length);
    size_t length = end - start;
    for (const auto* line : { &synth.diffuserLeft1, &synth.diffuserLeft2, &synth.diffuserRight1, &synth.diffuserRight2 })
        length = std::min (length, line->buffer.size());
    for (const auto& line : synth.reverbLines)
        length = std::min (length, line.buffer.size());

    // The chorus taps swing a depth either way of their base; the depth follows the level.
    const float* const chorus = chunk.chorus.data() + start;
    const auto [leastChorus, mostChorus] = std::minmax_element (chorus, chorus + length);
    const auto depth = [&synth] (double level) { return std::abs (synth.sampleRate * (0.0014 + 0.0025 * level)); };
    const double deepest = std::max (depth (*leastChorus), depth (*mostChorus));

    const float* const beats = chunk.delayTime.data() + start;
    const double shortestBeat = *std::min_element (beats, beats + length);
    const double nearest = std::min (0.018 * synth.sampleRate - deepest, 0.75 * shortestBeat);

    return nearest > 3.0 ? std::min (length, static_cast<size_t> (nearest) - 2) : 1;
}

// Chorus, delay and reverb for `count` samples from `start` on.
template <int width>
void processEffectStretch (Synth& synth, Synth::Chunk& chunk, size_t start, size_t count, Synth::EffectWrites& written)
{
    using Float = FloatLanes<width>;
    using Double = DoubleLanes<width>;

    const double sampleRate = synth.sampleRate;
    const float* const mixLeft = chunk.mixLeft.data() + start;
    const float* const mixRight = chunk.mixRight.data() + start;
    const float* const chorus = chunk.chorus.data() + start;
    const float* const delay = chunk.delay.data() + start;
    const float* const delayTime = chunk.delayTime.data() + start;
    const float* const reverb = chunk.reverb.data() + start;

    // Chorus: each side hears mostly its own line and partly the other, with the four taps
    // spread in phase; A and D read the left line, B and C the right.
    Stretch<double> phases, depths;
    for (size_t n = 0; n < count + width; ++n)
    {
        phases[n] = synth.chorusPhase;
        if (n < count)
        {
            synth.chorusPhase += synth.chorusIncrement;
            wrapPhase (synth.chorusPhase);
        }
        depths[n] = sampleRate * (0.0014 + 0.0025 * static_cast<double> (chorus[std::min (n, count - 1)]));
    }

    const Ring chorusLeft = ringOf (synth.chorusLeft), chorusRight = ringOf (synth.chorusRight);
    const double base = 0.018 * sampleRate;
    const std::array<Ring, 4> tapRings { chorusLeft, chorusRight, chorusRight, chorusLeft };
    const std::array<double, 4> tapBase { base, 1.23 * base, base, 1.23 * base };
    const std::array<double, 4> tapPhase { 0.0, 0.37, 0.25, 0.71 };

    // Lines holding only zeros give exactly 0 at every tap and finite delay, unread.
    const auto finite = [count] (const float* values) { return std::all_of (values, values + count, [] (float x) { return std::isfinite (x); }); };
    const bool chorusEmpty = synth.holdsOnlyZeros (Synth::chorusPair) && finite (chorus);

    Stretch<float> chorusOutLeft, chorusOutRight;
    for (size_t n = 0; n < count; n += width)
    {
        std::array<Float, 4> taps {};
        if (! chorusEmpty)
        {
            const Double phase = loadLanes<width> (phases.data() + n), depth = loadLanes<width> (depths.data() + n);
            const Double writes = writePositions<width> (static_cast<size_t> (synth.chorusWrite) + n, chorusLeft.size);
            for (size_t t = 0; t < 4; ++t)
            {
                const Float modulation = tableSine<true, width> (synth.sineTable.data(), phase + tapPhase[t]);
                taps[t] = readFractional<width> (tapRings[t], writes, tapBase[t] + depth * toDouble<Double> (modulation));
            }
        }

        const Float level = loadLanes<width> (chorus + n);
        const Float wetLeft = 0.6f * taps[0] + 0.4f * taps[1];
        const Float wetRight = 0.6f * taps[2] + 0.4f * taps[3];
        storeLanes<width> (chorusOutLeft.data() + n, loadLanes<width> (mixLeft + n) * (1.0f - 0.22f * level) + wetLeft * 0.48f * level);
        storeLanes<width> (chorusOutRight.data() + n, loadLanes<width> (mixRight + n) * (1.0f - 0.22f * level) + wetRight * 0.48f * level);
    }

    chorusLeft.write (static_cast<size_t> (synth.chorusWrite), mixLeft, count);
    chorusRight.write (static_cast<size_t> (synth.chorusWrite), mixRight, count);
    notePeak (written[Synth::chorusPair], mixLeft, count);
    notePeak (written[Synth::chorusPair], mixRight, count);
    synth.chorusWrite = static_cast<int> ((static_cast<size_t> (synth.chorusWrite) + count) % chorusLeft.size);

    // Delay: a dotted eighth on the left, a quarter on the right, fed back crosswise so echoes alternate.
    const Ring delayLeft = ringOf (synth.delayLeft), delayRight = ringOf (synth.delayRight);
    Stretch<float> tapLeft {}, tapRight {};
    const bool delayEmpty = synth.holdsOnlyZeros (Synth::delayPair) && finite (delayTime);
    for (size_t n = 0; n < count && ! delayEmpty; n += width)
    {
        const Double writes = writePositions<width> (static_cast<size_t> (synth.delayWrite) + n, delayLeft.size);
        const Double beat = toDouble<Double> (loadLanes<width> (delayTime + n));
        storeLanes<width> (tapLeft.data() + n, readFractional<width> (delayLeft, writes, 0.75 * beat));
        storeLanes<width> (tapRight.data() + n, readFractional<width> (delayRight, writes, beat));
    }

    // The returns' tone: low-passed at 4.2 kHz and stripped of their lowest frequencies.
    Stretch<float> returnLeft, returnRight;
    {
        auto& lowpass = synth.delayLowpass;
        auto& dcTrack = synth.delayDcTrack;
        const float tone = synth.delayToneCoefficient;
        for (size_t n = 0; n < count; ++n)
        {
            const float taps[2] = { tapLeft[n], tapRight[n] };
            float returns[2];
            for (size_t c = 0; c < 2; ++c)
            {
                lowpass[c] = Synth::flushDenormal (lowpass[c] + (taps[c] - lowpass[c]) * tone);
                dcTrack[c] = Synth::flushDenormal (dcTrack[c] + (lowpass[c] - dcTrack[c]) * 0.002f);
                returns[c] = Synth::flushDenormal (lowpass[c] - dcTrack[c]);
            }
            returnLeft[n] = returns[0];
            returnRight[n] = returns[1];
        }
    }

    Stretch<float> delayInLeft, delayInRight, delayedLeft, delayedRight;
    for (size_t n = 0; n < count; ++n)
    {
        delayInLeft[n] = chorusOutLeft[n] + delayFeedback * returnRight[n];
        delayInRight[n] = chorusOutRight[n] + delayFeedback * returnLeft[n];
        delayedLeft[n] = chorusOutLeft[n] + 0.62f * delay[n] * returnLeft[n];
        delayedRight[n] = chorusOutRight[n] + 0.62f * delay[n] * returnRight[n];
    }

    delayLeft.write (static_cast<size_t> (synth.delayWrite), delayInLeft.data(), count);
    delayRight.write (static_cast<size_t> (synth.delayWrite), delayInRight.data(), count);
    notePeak (written[Synth::delayPair], delayInLeft.data(), count);
    notePeak (written[Synth::delayPair], delayInRight.data(), count);
    synth.delayWrite = static_cast<int> ((static_cast<size_t> (synth.delayWrite) + count) % delayLeft.size);

    // Reverb: two all-pass diffusers per side into an eight-line feedback delay network.
    Stretch<float> inLeft = delayedLeft, inRight = delayedRight;
    allPass (synth.diffuserLeft1, inLeft.data(), count, written[Synth::diffuserLeft1Buffer]);
    allPass (synth.diffuserLeft2, inLeft.data(), count, written[Synth::diffuserLeft2Buffer]);
    allPass (synth.diffuserRight1, inRight.data(), count, written[Synth::diffuserRight1Buffer]);
    allPass (synth.diffuserRight2, inRight.data(), count, written[Synth::diffuserRight2Buffer]);

    std::array<Stretch<float>, Synth::numReverbLines> lineOut, lineIn;
    for (size_t i = 0; i < Synth::numReverbLines; ++i)
        ringOf (synth.reverbLines[i]).read (synth.reverbLines[i].index, lineOut[i].data(), count);

    const auto halves = [] (const auto& values) {
        return std::array<Float4, 2> { Float4 { values[0], values[1], values[2], values[3] }, Float4 { values[4], values[5], values[6], values[7] } };
    };
    std::array<Float4, 2> damping = halves (synth.reverbDamping);
    const std::array<Float4, 2> feedback = halves (synth.reverbFeedback);
    // Lines 0-3 take the left input, 4-7 the right, with alternating signs.
    const Float4 inputGain { reverbInputGain, -reverbInputGain, reverbInputGain, -reverbInputGain };

    for (size_t n = 0; n < count; ++n)
    {
        const auto sampleOf = [&lineOut, n] (size_t i) { return lineOut[i][n]; };
        const std::array<float, Synth::numReverbLines> read { sampleOf (0), sampleOf (1), sampleOf (2), sampleOf (3),
                                                              sampleOf (4), sampleOf (5), sampleOf (6), sampleOf (7) };
        const std::array<Float4, 2> outputs = halves (read);
        for (size_t half = 0; half < 2; ++half)
            damping[half] = flushLanes (damping[half] + (outputs[half] - damping[half]) * reverbDampingFactor);

        const Float4 low = halfHadamard (damping[0]), high = halfHadamard (damping[1]);
        const Float4 mixed[2] = { low + high, low - high };
        const float inputs[2] = { inLeft[n], inRight[n] };
        for (size_t half = 0; half < 2; ++half)
        {
            const Float4 stored = flushLanes (mixed[half] * hadamardScale * feedback[half] + inputs[half] * inputGain);
            for (size_t lane = 0; lane < 4; ++lane)
                lineIn[half * 4 + lane][n] = stored[lane];
        }

        const Float4 d0 = damping[0], d1 = damping[1];
        const float reverbLeft = (d0[0] + d0[1] - d0[2] + d0[3]) * 0.34f;
        const float reverbRight = (d1[0] - d1[1] + d1[2] + d1[3]) * 0.34f;
        chunk.mixLeft[start + n] = delayedLeft[n] + 0.85f * reverb[n] * reverbLeft;
        chunk.mixRight[start + n] = delayedRight[n] + 0.85f * reverb[n] * reverbRight;
    }

    for (size_t i = 0; i < Synth::numReverbLines; ++i)
    {
        auto& line = synth.reverbLines[i];
        ringOf (line).write (line.index, lineIn[i].data(), count);
        notePeak (written[Synth::firstReverbLine + i], lineIn[i].data(), count);
        line.index = (line.index + count) % line.buffer.size();
        synth.reverbDamping[i] = damping[i / 4][i % 4];
    }
}

// Runs the chunk's voice mix through chorus, delay and reverb, in place, with each sample's
// levels and delay time from the chunk. The peak key of the values written into each buffer is
// noted in `written`.
template <int width>
void processEffectLanes (Synth& synth, Synth::Chunk& chunk, Synth::EffectWrites& written)
{
    for (size_t start = 0, length = 0; start < static_cast<size_t> (chunk.length); start += length)
    {
        length = stretchLength (synth, chunk, start);
        processEffectStretch<width> (synth, chunk, start, length, written);
    }
}

} // namespace
} // namespace nuvel
