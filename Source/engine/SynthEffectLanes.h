#pragma once

/*  The effects over a chunk of samples. Every buffer the effects read is read further back than
    the stretch being written (the chorus at least 14 ms, the delay at least 0.15 s, the diffusers
    and reverb lines their lengths), so the reads of a whole stretch come from samples written
    before it: each stage can run across the stretch's samples side by side, the reverb's mix
    through its matrix included, and only the delay's tone filters and the reverb lines' damping
    go sample by sample, in one loop. Where a read comes closer
    (settings set by hand), the chunk is cut into shorter stretches, down to single samples. The
    arithmetic of each sample is that of the plain sample-by-sample effects, so the output is the
    same. Internal linkage, as for the lanes themselves: SynthPaths compiles this once per
    instruction set.
*/

#include "engine/SynthPhase.h"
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
// Whole blocks of lanes at a time, then one by one.
template <int width>
void notePeak (uint32_t& peak, const float* values, size_t count)
{
    using Bits = UIntLanes<width>;
    Bits most {};
    size_t i = 0;
    for (; i + width <= count; i += width)
    {
        Bits bits;
        std::memcpy (&bits, values + i, sizeof bits);
        const Bits key = (bits << 1) | (bits >> 31); // as Synth::magnitudeKey
        most = key > most ? key : most;
    }
    for (size_t lane = 0; lane < width; ++lane)
        peak = std::max (peak, static_cast<uint32_t> (most[lane]));
    for (; i < count; ++i)
        peak = std::max (peak, Synth::magnitudeKey (values[i]));
}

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
[[gnu::always_inline]] inline FloatLanes<width> readFractional (const Ring& ring, const DoubleLanes<width>& writes, const DoubleLanes<width>& delays)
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

// An all-pass diffuser over a stretch no longer than its line, in place: what it gives out was
// stored before the stretch, so its samples run side by side.
template <int width>
void allPass (Synth::DelayLine& line, float* values, size_t count, uint32_t& written)
{
    using Float = FloatLanes<width>;
    const Ring ring = ringOf (line);
    Stretch<float> stored;
    ring.read (line.index, stored.data(), count);
    std::fill (stored.begin() + static_cast<std::ptrdiff_t> (count), stored.end(), 0.0f);

    for (size_t n = 0; n < count; n += width)
    {
        const Float in = loadLanes<width> (values + n);
        const Float out = loadLanes<width> (stored.data() + n) - diffusion * in;
        storeLanes<width> (stored.data() + n, flushLanes (in + diffusion * out));
        storeLanes<width> (values + n, out);
    }

    ring.write (line.index, stored.data(), count);
    notePeak<width> (written, stored.data(), count);
    line.index = (line.index + count) % ring.size;
}

// How many samples from `start` on can run side by side: no read may reach what the stretch
// writes. A read a delay d back at sample n touches the sample written d - 1 before n at the
// nearest, so every delay must stay more than the stretch's length plus one, with one more for
// rounding.
template <int width>
size_t stretchLength (const Synth& synth, const Synth::Chunk& chunk, size_t start)
{
    const size_t end = static_cast<size_t> (chunk.length);
    size_t length = end - start;
    for (const auto* line : { &synth.diffuserLeft1, &synth.diffuserLeft2, &synth.diffuserRight1, &synth.diffuserRight2 })
        length = std::min (length, line->buffer.size());
    for (const auto& line : synth.reverbLines)
        length = std::min (length, line.buffer.size());

    // The chorus taps swing a depth either way of their base; the depth follows the level. The
    // levels and beats are finite (the settings are), so the lanes find the same extremes.
    using Float = FloatLanes<width>;
    const float* const chorus = chunk.chorus.data() + start;
    const float* const beats = chunk.delayTime.data() + start;
    Float leastLanes = Float {} + chorus[0], mostLanes = leastLanes, shortestLanes = Float {} + beats[0];
    size_t n = 0;
    for (; n + width <= length; n += width)
    {
        const Float level = loadLanes<width> (chorus + n), beat = loadLanes<width> (beats + n);
        leastLanes = select (level < leastLanes, level, leastLanes);
        mostLanes = select (mostLanes < level, level, mostLanes);
        shortestLanes = select (beat < shortestLanes, beat, shortestLanes);
    }
    float leastChorus = leastLanes[0], mostChorus = mostLanes[0], shortestBeat = shortestLanes[0];
    for (size_t lane = 1; lane < width; ++lane)
    {
        leastChorus = std::min (leastChorus, leastLanes[lane]);
        mostChorus = std::max (mostChorus, mostLanes[lane]);
        shortestBeat = std::min (shortestBeat, shortestLanes[lane]);
    }
    for (; n < length; ++n)
    {
        leastChorus = std::min (leastChorus, chorus[n]);
        mostChorus = std::max (mostChorus, chorus[n]);
        shortestBeat = std::min (shortestBeat, beats[n]);
    }
    const auto depth = [&synth] (double level) { return std::abs (synth.sampleRate * (0.0014 + 0.0025 * level)); };
    const double deepest = std::max (depth (leastChorus), depth (mostChorus));
    const double nearest = std::min (0.018 * synth.sampleRate - deepest, 0.75 * static_cast<double> (shortestBeat));

    return nearest > 3.0 ? std::min (length, static_cast<size_t> (nearest) - 2) : 1;
}

// Chorus, delay and reverb for `count` samples from `start` on.
template <int width>
void processEffectStretch (Synth& synth, Synth::Chunk& chunk, size_t start, size_t count, Synth::EffectWrites& written, bool highPass)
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
    advancePhase (synth.chorusPhase, synth.chorusIncrement, static_cast<int64_t> (count), phases.data(), synth.chorusRun);
    for (size_t n = 0; n < count + width; ++n)
    {
        if (n >= count)
            phases[n] = synth.chorusPhase;
        depths[n] = sampleRate * (0.0014 + 0.0025 * static_cast<double> (chorus[std::min (n, count - 1)]));
    }

    const Ring chorusLeft = ringOf (synth.chorusLeft), chorusRight = ringOf (synth.chorusRight);
    const double base = 0.018 * sampleRate;
    const std::array<Ring, 4> tapRings { chorusLeft, chorusRight, chorusRight, chorusLeft };
    const std::array<double, 4> tapBase { base, 1.23 * base, base, 1.23 * base };
    const std::array<double, 4> tapPhase { 0.0, 0.37, 0.25, 0.71 };

    // Lines holding only zeros give exactly 0 at every tap and finite delay, unread.
    const auto finite = [count] (const float* values) {
        // A whole block of lanes at a time: not finite is an exponent of all ones.
        using Int = IntLanes<width>;
        Int notFinite {};
        size_t n = 0;
        for (; n + width <= count; n += width)
        {
            Int bits;
            std::memcpy (&bits, values + n, sizeof bits);
            notFinite |= (bits & 0x7f800000) == 0x7f800000;
        }
        return ! anyLane (notFinite) && std::all_of (values + n, values + count, [] (float x) { return std::isfinite (x); });
    };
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
                const Float modulation = slowTableSine<true, width> (synth.sineTable.data(), phase + tapPhase[t]);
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
    notePeak<width> (written[Synth::chorusPair], mixLeft, count);
    notePeak<width> (written[Synth::chorusPair], mixRight, count);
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

    // The reverb lines' reads, as rows of each sample's values of four lines: lines 0-3, then 4-7.
    std::array<Stretch<float>, Synth::numReverbLines> lines;
    for (size_t i = 0; i < Synth::numReverbLines; ++i)
    {
        ringOf (synth.reverbLines[i]).read (synth.reverbLines[i].index, lines[i].data(), count);
        std::fill (lines[i].begin() + static_cast<std::ptrdiff_t> (count), lines[i].end(), 0.0f);
    }
    std::array<Stretch<Float4>, 2> rows, damped;
    const auto toRows = [count, &lines, &rows] {
        for (size_t half = 0; half < 2; ++half)
            for (size_t n = 0; n < count; n += 4)
            {
                const std::array<Float4, 4> block { loadLanes<4> (lines[half * 4].data() + n), loadLanes<4> (lines[half * 4 + 1].data() + n),
                                                    loadLanes<4> (lines[half * 4 + 2].data() + n), loadLanes<4> (lines[half * 4 + 3].data() + n) };
                const auto turned = transpose<4> (block.data());
                for (size_t k = 0; k < 4; ++k)
                    rows[half][n + k] = turned[k];
            }
    };
    const auto toLines = [count, &lines, &damped] {
        for (size_t half = 0; half < 2; ++half)
            for (size_t n = 0; n < count; n += 4)
            {
                const auto turned = transpose<4> (damped[half].data() + n);
                for (size_t k = 0; k < 4; ++k)
                    storeLanes<4> (lines[half * 4 + k].data() + n, turned[k]);
            }
    };
    toRows();

    // What goes from sample to sample, in one loop so that the chains overlap: the returns'
    // tone, low-passed at 4.2 kHz and stripped of their lowest frequencies, and the lines'
    // damping. Each state is flushed to 0 below 1e-20; while playing none comes near that, so
    // the loop first runs without the flushes, shortening its chains, and runs again with them
    // should any value it went through have been flushed.
    //
    // With highPass, the output's DC blocker (a one-pole high-pass at about 7 Hz, its state flushed
    // the same way) runs in the same loop on each sample the effects give out, so that its chain
    // overlaps theirs too: the effects' output is worked out there as well, a channel a lane.
    Stretch<Float4> lowpass, dcTrack, filtered, filterStates;
    {
        const Float4 lowpassBefore { synth.delayLowpass[0], synth.delayLowpass[1], 0.0f, 0.0f };
        const Float4 dcTrackBefore { synth.delayDcTrack[0], synth.delayDcTrack[1], 0.0f, 0.0f };
        const std::array<Float4, 2> dampingBefore { loadLanes<4> (synth.reverbDamping.data()), loadLanes<4> (synth.reverbDamping.data() + 4) };
        const Float4 inputBefore { synth.dcInput[0], synth.dcInput[1], 0.0f, 0.0f }, outputBefore { synth.dcOutput[0], synth.dcOutput[1], 0.0f, 0.0f };
        const float tone = synth.delayToneCoefficient, blocking = synth.dcCoefficient;

        const auto run = [&] (auto flush, auto withHighPass) {
            Float4 low = lowpassBefore, track = dcTrackBefore, input = inputBefore, output = outputBefore;
            std::array<Float4, 2> damping = dampingBefore;
            for (size_t n = 0; n < count; ++n)
            {
                const Float4 taps { tapLeft[n], tapRight[n], 0.0f, 0.0f };
                low = flush (low + (taps - low) * tone);
                track = flush (track + (low - track) * 0.002f);
                lowpass[n] = low;
                dcTrack[n] = track;
                for (size_t half = 0; half < 2; ++half)
                {
                    damping[half] = flush (damping[half] + (rows[half][n] - damping[half]) * reverbDampingFactor);
                    damped[half][n] = damping[half];
                }

                if constexpr (decltype (withHighPass)::value)
                {
                    // As the stretch's later stages give it: the returns at their level, and the
                    // reverb's outputs (lines 0, 1, 2, 3 less the third on the left; 4, 5, 6, 7 less
                    // the second on the right) at theirs.
                    const Float4 chorused { chorusOutLeft[n], chorusOutRight[n], 0.0f, 0.0f };
                    const Float4 delayed = chorused + 0.62f * delay[n] * flushLanes (low - track);
                    const Float4 line0 = __builtin_shufflevector (damping[0], damping[1], 0, 4, 0, 4);
                    const Float4 line1 = __builtin_shufflevector (damping[0], damping[1], 1, 5, 1, 5);
                    const Float4 line2 = __builtin_shufflevector (damping[0], damping[1], 2, 6, 2, 6);
                    const Float4 line3 = __builtin_shufflevector (damping[0], damping[1], 3, 7, 3, 7);
                    // The two spare lanes stay 0.
                    const Float4 reverbOut = (line0 + line1 * Float4 { 1.0f, -1.0f, 1.0f, -1.0f } + line2 * Float4 { -1.0f, 1.0f, -1.0f, 1.0f } + line3)
                                             * Float4 { 0.34f, 0.34f, 0.0f, 0.0f };
                    const Float4 out = delayed + 0.85f * reverb[n] * reverbOut;

                    const Float4 y = out - input + blocking * output;
                    input = out;
                    output = flush (y);
                    filtered[n] = y;
                    filterStates[n] = output;
                }
            }
        };

        const auto runAll = [&] (auto flush) {
            if (highPass)
                run (flush, std::true_type {});
            else
                run (flush, std::false_type {});
        };
        runAll ([] (const Float4& x) { return x; });
        // Past the stretch, zeros for whole blocks of lanes: unflushed, and unused.
        for (auto* values : { &lowpass, &dcTrack, &damped[0], &damped[1], &filterStates })
            std::fill_n (values->begin() + static_cast<std::ptrdiff_t> (count), 4, Float4 {});
        const auto padded = (count + width / 4 - 1) / (width / 4) * width;
        const auto flushedIn = [padded] (const Stretch<Float4>& values) { return anyFlushed<width> (reinterpret_cast<const float*> (values.data()), padded); };
        if (flushedIn (lowpass) || flushedIn (dcTrack) || flushedIn (damped[0]) || flushedIn (damped[1]) || (highPass && flushedIn (filterStates)))
            runAll ([] (const Float4& x) { return flushLanes (x); });

        synth.delayLowpass = { lowpass[count - 1][0], lowpass[count - 1][1] };
        synth.delayDcTrack = { dcTrack[count - 1][0], dcTrack[count - 1][1] };
        storeLanes<4> (synth.reverbDamping.data(), damped[0][count - 1]);
        storeLanes<4> (synth.reverbDamping.data() + 4, damped[1][count - 1]);
    }

    // The returns of four samples at a time, turned from pairs of channels into runs of each.
    Stretch<float> returnLeft {}, returnRight {};
    for (size_t n = 0; n < count; n += 4)
    {
        std::array<Float4, 4> pairs;
        for (size_t k = 0; k < 4; ++k)
            pairs[k] = n + k < count ? flushLanes (lowpass[n + k] - dcTrack[n + k]) : Float4 {};
        const auto turned = transpose<4> (pairs.data());
        storeLanes<4> (returnLeft.data() + n, turned[0]);
        storeLanes<4> (returnRight.data() + n, turned[1]);
    }
    toLines();

    // Crossed feedback into the delay, and the returns at their level.
    Stretch<float> delayInLeft, delayInRight, delayedLeft, delayedRight;
    for (size_t n = 0; n < count; n += width)
    {
        const Float outLeft = loadLanes<width> (chorusOutLeft.data() + n), outRight = loadLanes<width> (chorusOutRight.data() + n);
        const Float returnsLeft = loadLanes<width> (returnLeft.data() + n), returnsRight = loadLanes<width> (returnRight.data() + n);
        const Float level = loadLanes<width> (delay + n);
        storeLanes<width> (delayInLeft.data() + n, outLeft + delayFeedback * returnsRight);
        storeLanes<width> (delayInRight.data() + n, outRight + delayFeedback * returnsLeft);
        storeLanes<width> (delayedLeft.data() + n, outLeft + 0.62f * level * returnsLeft);
        storeLanes<width> (delayedRight.data() + n, outRight + 0.62f * level * returnsRight);
    }

    delayLeft.write (static_cast<size_t> (synth.delayWrite), delayInLeft.data(), count);
    delayRight.write (static_cast<size_t> (synth.delayWrite), delayInRight.data(), count);
    notePeak<width> (written[Synth::delayPair], delayInLeft.data(), count);
    notePeak<width> (written[Synth::delayPair], delayInRight.data(), count);
    synth.delayWrite = static_cast<int> ((static_cast<size_t> (synth.delayWrite) + count) % delayLeft.size);

    // Reverb: two all-pass diffusers per side into an eight-line feedback delay network.
    Stretch<float> inLeft = delayedLeft, inRight = delayedRight;
    allPass<width> (synth.diffuserLeft1, inLeft.data(), count, written[Synth::diffuserLeft1Buffer]);
    allPass<width> (synth.diffuserLeft2, inLeft.data(), count, written[Synth::diffuserLeft2Buffer]);
    allPass<width> (synth.diffuserRight1, inRight.data(), count, written[Synth::diffuserRight1Buffer]);
    allPass<width> (synth.diffuserRight2, inRight.data(), count, written[Synth::diffuserRight2Buffer]);

    // The lines mixed through the Hadamard matrix in Sylvester's order, as a butterfly: two
    // stages on each half of the lines, a third joining the halves. Lines 0-3 take the left
    // input, 4-7 the right, with alternating signs.
    std::array<Stretch<float>, Synth::numReverbLines> lineIn;
    Stretch<float> outLeft, outRight;
    for (size_t n = 0; n < count; n += width)
    {
        std::array<Float, Synth::numReverbLines> d;
        for (size_t i = 0; i < Synth::numReverbLines; ++i)
            d[i] = loadLanes<width> (lines[i].data() + n);

        const auto halfButterfly = [] (const Float* x) {
            const Float a0 = x[0] + x[1], a1 = x[0] - x[1], a2 = x[2] + x[3], a3 = x[2] - x[3];
            return std::array<Float, 4> { a0 + a2, a1 + a3, a0 - a2, a1 - a3 };
        };
        const auto low = halfButterfly (d.data()), high = halfButterfly (d.data() + 4);
        const std::array<Float, 2> inputs { loadLanes<width> (inLeft.data() + n), loadLanes<width> (inRight.data() + n) };
        for (size_t j = 0; j < 4; ++j)
        {
            const float inputGain = j % 2 == 0 ? reverbInputGain : -reverbInputGain;
            storeLanes<width> (lineIn[j].data() + n, flushLanes ((low[j] + high[j]) * hadamardScale * synth.reverbFeedback[j] + inputs[0] * inputGain));
            storeLanes<width> (lineIn[j + 4].data() + n, flushLanes ((low[j] - high[j]) * hadamardScale * synth.reverbFeedback[j + 4] + inputs[1] * inputGain));
        }

        const Float reverbLeft = (d[0] + d[1] - d[2] + d[3]) * 0.34f;
        const Float reverbRight = (d[4] - d[5] + d[6] + d[7]) * 0.34f;
        const Float level = loadLanes<width> (reverb + n);
        storeLanes<width> (outLeft.data() + n, loadLanes<width> (delayedLeft.data() + n) + 0.85f * level * reverbLeft);
        storeLanes<width> (outRight.data() + n, loadLanes<width> (delayedRight.data() + n) + 0.85f * level * reverbRight);
    }

    // The mix past the stretch is the next stretch's input.
    if (highPass)
    {
        for (size_t n = 0; n < count; ++n)
        {
            chunk.mixLeft[start + n] = filtered[n][0];
            chunk.mixRight[start + n] = filtered[n][1];
        }
        synth.dcInput = { outLeft[count - 1], outRight[count - 1] };
        synth.dcOutput = { filterStates[count - 1][0], filterStates[count - 1][1] };
    }
    else
    {
        std::memcpy (chunk.mixLeft.data() + start, outLeft.data(), count * sizeof (float));
        std::memcpy (chunk.mixRight.data() + start, outRight.data(), count * sizeof (float));
    }

    for (size_t i = 0; i < Synth::numReverbLines; ++i)
    {
        auto& line = synth.reverbLines[i];
        ringOf (line).write (line.index, lineIn[i].data(), count);
        notePeak<width> (written[Synth::firstReverbLine + i], lineIn[i].data(), count);
        line.index = (line.index + count) % line.buffer.size();
    }
}

// Runs the chunk's voice mix through chorus, delay and reverb, in place, with each sample's
// levels and delay time from the chunk. The peak key of the values written into each buffer is
// noted in `written`.
template <int width>
void processEffectLanes (Synth& synth, Synth::Chunk& chunk, Synth::EffectWrites& written, bool highPass)
{
    for (size_t start = 0, length = 0; start < static_cast<size_t> (chunk.length); start += length)
    {
        length = stretchLength<width> (synth, chunk, start);
        processEffectStretch<width> (synth, chunk, start, length, written, highPass);
    }
}

} // namespace
} // namespace nuvel
