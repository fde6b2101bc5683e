#pragma once

/*  Voices rendered through one chunk side by side, one voice per lane, in passes that each keep
    to one job: envelopes with motion, waveforms through the filter, and level with pan. Bass
    voices take their own groups: a plain tone with a little second harmonic, no engine and no
    filter. The lanes do exactly the arithmetic of one voice alone, so four, eight or sixteen
    lanes give the same bits. Internal linkage, as for the lanes themselves: SynthPaths compiles
    this once per instruction set.
*/

#include "engine/SynthWaveforms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <type_traits>

namespace nuvel
{
namespace
{

constexpr double pi = 3.14159265358979323846;
constexpr int filterInterval = 32;

// One field of the voices, as lanes.
template <size_t width>
DoubleLanes<static_cast<int> (width)> lanesOf (const std::array<Synth::Voice, width>& voices, double Synth::Voice::*member)
{
    DoubleLanes<static_cast<int> (width)> result {};
    for (size_t lane = 0; lane < width / 2; ++lane)
    {
        result.low[lane] = voices[lane].*member;
        result.high[lane] = voices[lane + width / 2].*member;
    }
    return result;
}

template <size_t width>
FloatLanes<static_cast<int> (width)> lanesOf (const std::array<Synth::Voice, width>& voices, float Synth::Voice::*member)
{
    FloatLanes<static_cast<int> (width)> result {};
    for (size_t lane = 0; lane < width; ++lane)
        result[lane] = voices[lane].*member;
    return result;
}

// Where a group's lanes go back to: straight into the synth's voices, field by field, never
// through a copy of a voice just written in part, which a processor would have to wait for.
struct LaneVoices
{
    Synth& synth;
    const Synth::VoiceGroup& group;
    size_t used;

    Synth::Voice& operator[] (size_t lane) const { return synth.voices[static_cast<size_t> (group.indices[lane])]; }
};

// Writes lanes back into one field of the voices. The lanes are first stored whole: picking them
// out one by one, by a lane number known only as it runs, would keep them in memory throughout.
template <int width>
void setLanes (const LaneVoices& voices, double Synth::Voice::*member, const DoubleLanes<width>& values)
{
    std::array<double, width> each;
    std::memcpy (each.data(), &values.low, sizeof values.low);
    std::memcpy (each.data() + width / 2, &values.high, sizeof values.high);
    for (size_t lane = 0; lane < voices.used; ++lane)
        voices[lane].*member = each[lane];
}

template <typename Lanes>
void setLanes (const LaneVoices& voices, float Synth::Voice::*member, const Lanes& values)
{
    std::array<float, sizeof (Lanes) / sizeof (float)> each;
    std::memcpy (each.data(), &values, sizeof values);
    for (size_t lane = 0; lane < voices.used; ++lane)
        voices[lane].*member = each[lane];
}

// The voices' values at each sample of a chunk, lane by lane.
template <int width>
struct LaneTrack
{
    std::array<DoubleLanes<width>, Synth::chunkSize> phase, phase2;
    std::array<FloatLanes<width>, Synth::chunkSize> pluck, brightness, body, level, declickLeft, declickRight, sample;
};

template <int width>
using LaneInput = WaveInput<FloatLanes<width>, DoubleLanes<width>, IntLanes<width>>;

template <int width>
void loadSample (LaneInput<width>& input, const LaneTrack<width>& track, size_t n)
{
    input.phase = track.phase[n];
    input.phase2 = track.phase2[n];
    input.pluck = track.pluck[n];
    input.brightness = track.brightness[n];
    input.body = track.body[n];
}

// Hands `consume` the engine's waveform as a function of the sample, for the chunk's samples in
// order. A phase-modulation engine's table reads run first, so that those of many samples overlap
// instead of each sample waiting on its own chain of lookups.
template <int engineIndex, int width, typename Consume>
void withWaveforms (const Synth& synth, const Synth::Chunk& chunk, LaneInput<width> input, const LaneTrack<width>& track, size_t length, Consume&& consume)
{
    const float* const colour = chunk.colour.data();
    if constexpr (engineIndex == 0)
    {
        consume ([&] (size_t n) {
            loadSample (input, track, n);
            const VelvetShape shape { chunk.pulseWidth[n], chunk.pulseMean[n], chunk.sawShare[n], chunk.pulseShare[n] };
            return velvetWaveform (synth, input, shape);
        });
    }
    else
    {
        std::array<ModulationSines<FloatLanes<width>>, Synth::chunkSize> sines;
        for (size_t n = 0; n < length; ++n)
        {
            loadSample (input, track, n);
            sines[n] = modulationSines<engineIndex> (synth, input);
        }

        std::array<DoubleLanes<width>, Synth::chunkSize> carrier;
        for (size_t n = 0; n < length; ++n)
        {
            loadSample (input, track, n);
            carrier[n] = carrierPhase<engineIndex> (input, sines[n], colour[n]);
        }

        consume ([&] (size_t n) {
            loadSample (input, track, n);
            return modulatedWaveform<engineIndex> (input, sines[n], sineOf (synth, carrier[n]), colour[n]);
        });
    }
}

// tan of angles in [0, pi / 2), for lanes: the angle less a whole number of quarter turns, held
// in three parts, then a rational function of its square (the coefficients of the Cephes
// library). Within two units in the last place of the standard library's tan, which the
// coefficients computed from it, rounded to float, do not show.
template <typename Half, typename IntHalf>
Half tangent (const Half& x)
{
    constexpr double quarterTurn1 = 7.853981554508209228515625e-1, quarterTurn2 = 7.94662735614792836714e-9,
                     quarterTurn3 = 3.06161699786838294307e-17;
    constexpr double p0 = -1.30936939181383777646e4, p1 = 1.15351664838587416140e6, p2 = -1.79565251976484877988e7;
    constexpr double q0 = 1.36812963470692954678e4, q1 = -1.32089234440210967447e6, q2 = 2.50083801823357915839e7,
                     q3 = -5.38695755929454629881e7;

    // The nearest even number of quarter turns below, or the one above an odd one.
    const Half below = truncated<Half, IntHalf> (x * 1.27323954473516268615);
    const Half turns = below + (below - 2.0 * truncated<Half, IntHalf> (below * 0.5));
    const Half z = ((x - turns * quarterTurn1) - turns * quarterTurn2) - turns * quarterTurn3;
    const Half zz = z * z;
    const Half near = zz > 1.0e-14 ? z + z * (zz * ((p0 * zz + p1) * zz + p2) / ((((zz + q0) * zz + q1) * zz + q2) * zz + q3)) : z;
    // Two quarter turns on, the tangent is minus the inverse.
    const Half turnsOfFour = turns - 4.0 * truncated<Half, IntHalf> (turns * 0.25);
    return turnsOfFour >= 2.0 ? -1.0 / near : near;
}

// The filter's coefficients for every lane at a sample of its own (`at`): the cutoff follows the
// pitch (`key`, 1 at 220 Hz), the tone, the velocity and the timbre envelope; more colour, less
// damping and more resonance. Lanes at or past the chunk's end take its first sample; their
// coefficients go unused.
template <int width>
void filterCoefficients (const Synth& synth, const Synth::Chunk& chunk, const LaneTrack<width>& track, const DoubleLanes<width>& key,
                         const FloatLanes<width>& velocity, const std::array<size_t, width>& at, FloatLanes<width>& a1,
                         FloatLanes<width>& a2, FloatLanes<width>& a3)
{
    using Float = FloatLanes<width>;
    using Double = DoubleLanes<width>;
    using IntHalf = typename LaneTypes<width>::IntHalf;

    Float tone, colour, brightness;
    for (size_t l = 0; l < width; ++l)
    {
        const size_t n = at[l] < static_cast<size_t> (chunk.length) ? at[l] : 0;
        tone[l] = chunk.tone[n];
        colour[l] = chunk.colour[n];
        brightness[l] = track.brightness[n][l];
    }

    const Double t = toDouble<Double> (tone);
    Double cutoff = (180.0 + 15000.0 * t * t * t) * key * (0.7 + 0.45 * toDouble<Double> (velocity) + 0.42 * toDouble<Double> (brightness));
    cutoff = select (cutoff < 80.0, lanes<width> (80.0), select (lanes<width> (0.4 * synth.sampleRate) < cutoff, lanes<width> (0.4 * synth.sampleRate), cutoff));
    const Double angle = pi * cutoff / lanes<width> (synth.sampleRate);
    const Double g { tangent<DoubleHalf<width>, IntHalf> (angle.low), tangent<DoubleHalf<width>, IntHalf> (angle.high) };
    const Double k = 1.5 - 0.28 * toDouble<Double> (colour);

    const Double first = lanes<width> (1.0) / (1.0 + g * (g + k));
    const Double second = g * first;
    a1 = toFloat (first);
    a2 = toFloat (second);
    a3 = toFloat (g * second);
}

// The chord voices' waveforms through their filters: the engine's waveform (cross-faded from
// the previous engine while that runs), low-passed.
template <int width>
void renderChordWaveforms (const Synth& synth, const Synth::Chunk& chunk, const std::array<Synth::Voice, width>& lanes, const LaneVoices& target,
                           LaneTrack<width>& track, size_t used)
{
    using Float = FloatLanes<width>;
    using Double = DoubleLanes<width>;
    using Voice = Synth::Voice;
    const auto length = static_cast<size_t> (chunk.length);

    LaneInput<width> input {};
    input.increment = lanesOf (lanes, &Voice::increment);
    input.velocity = lanesOf (lanes, &Voice::velocity);
    for (size_t l = 0; l < width; ++l)
    {
        input.modulationIndex[l] = modulationLimit (lanes[l].frequency, synth.sampleRate);
        input.thirdHarmonic[l] = thirdHarmonicFits (lanes[l].frequency, synth.sampleRate) ? -1 : 0;
    }

    // Voice filter: a state-variable low-pass in trapezoidal form, its coefficients following every 32 samples.
    Float a1 = lanesOf (lanes, &Voice::filterA1), a2 = lanesOf (lanes, &Voice::filterA2), a3 = lanesOf (lanes, &Voice::filterA3);
    Float s1 = lanesOf (lanes, &Voice::filterState1), s2 = lanesOf (lanes, &Voice::filterState2);

    // A lane recomputes its coefficients when its countdown, read before the decrement, is
    // below 2: first at the countdown less one, then every 32 samples. Unused lanes never do.
    // All that a chunk needs are worked out first, every lane's first, second, ... together.
    std::array<size_t, width> nextUpdate;
    for (size_t l = 0; l < width; ++l)
        nextUpdate[l] = l < used ? static_cast<size_t> (std::max (lanes[l].filterCountdown - 1, 0)) : length + filterInterval;

    Double key;
    for (size_t l = 0; l < width / 2; ++l)
    {
        key.low[l] = std::sqrt (std::clamp (lanes[l].frequency / 220.0, 0.4, 8.0));
        key.high[l] = std::sqrt (std::clamp (lanes[l + width / 2].frequency / 220.0, 0.4, 8.0));
    }

    constexpr size_t mostUpdates = (Synth::chunkSize + filterInterval - 1) / filterInterval;
    std::array<std::array<Float, 3>, mostUpdates> updates;
    for (size_t update = 0; update < mostUpdates && *std::min_element (nextUpdate.begin(), nextUpdate.end()) + update * filterInterval < length; ++update)
    {
        std::array<size_t, width> at;
        for (size_t l = 0; l < width; ++l)
            at[l] = nextUpdate[l] + update * filterInterval;
        filterCoefficients<width> (synth, chunk, track, key, input.velocity, at, updates[update][0], updates[update][1], updates[update][2]);
    }

    // The filter runs from sample to sample; the waveform of each sample, which does not, is
    // worked out in the same loop, so that it fills the time the filter's chain waits.
    const auto filter = [&] (auto&& waveformAt) {
        std::array<size_t, width> updatesTaken {};
        for (size_t n = 0; n < length;)
        {
            for (size_t l = 0; l < width; ++l)
            {
                if (nextUpdate[l] == n)
                {
                    const auto& update = updates[updatesTaken[l]++];
                    a1[l] = update[0][l];
                    a2[l] = update[1][l];
                    a3[l] = update[2][l];
                    nextUpdate[l] = n + filterInterval;
                }
            }

            const size_t end = std::min (length, *std::min_element (nextUpdate.begin(), nextUpdate.end()));
            for (; n < end; ++n)
            {
                const Float d = waveformAt (n) - s2;
                const Float band = a1 * s1 + a2 * d;
                const Float low = s2 + a2 * s1 + a3 * d;
                s1 = flushLanes (2.0f * band - s1);
                s2 = flushLanes (2.0f * low - s2);
                track.sample[n] = low * 0.37f;
            }
        }
    };

    const auto run = [&] (auto engineTag) {
        constexpr int engineIndex = decltype (engineTag)::value;
        if (chunk.crossfade[0] >= 1.0f)
        {
            withWaveforms<engineIndex> (synth, chunk, input, track, length, filter);
            return;
        }

        // While the previous engine fades out, the waveforms are mixed first.
        withWaveforms<engineIndex> (synth, chunk, input, track, length, [&] (auto&& waveformAt) {
            for (size_t n = 0; n < length; ++n)
                track.sample[n] = waveformAt (n);
        });
        LaneInput<width> previous = input;
        for (size_t n = 0; n < length && chunk.crossfade[n] < 1.0f; ++n)
        {
            loadSample (previous, track, n);
            track.sample[n] = anyEngineWaveform (synth, synth.previousEngine, previous, chunk.lfo[n], chunk.colour[n]) * (1.0f - chunk.crossfade[n])
                              + track.sample[n] * chunk.crossfade[n];
        }
        filter ([&track] (size_t n) { return track.sample[n]; });
    };

    switch (synth.engine)
    {
        case 0: run (std::integral_constant<int, 0> {}); break;
        case 1: run (std::integral_constant<int, 1> {}); break;
        default: run (std::integral_constant<int, 2> {}); break;
    }

    for (size_t l = 0; l < used; ++l)
        target[l].filterCountdown = static_cast<int32_t> (nextUpdate[l] - length + 1);

    setLanes (target, &Voice::filterA1, a1);
    setLanes (target, &Voice::filterA2, a2);
    setLanes (target, &Voice::filterA3, a3);
    setLanes (target, &Voice::filterState1, s1);
    setLanes (target, &Voice::filterState2, s2);
}

// How the voices' motion wraps their phases and flushes their envelopes: as each sample asks,
// or, in a chunk known to need neither a second wrap nor a flush, once and not at all.
struct AskingMotion
{
    template <int width>
    static DoubleLanes<width> wrap (const DoubleLanes<width>& phase) { return wrapPhase (phase); }
    template <typename Float>
    static Float flush (const Float& x) { return flushLanes (x); }
};

struct SettledMotion
{
    template <int width>
    static DoubleLanes<width> wrap (const DoubleLanes<width>& phase) { return { wrapOnce (phase.low), wrapOnce (phase.high) }; }
    template <typename Float>
    static Float flush (const Float& x) { return x; }
};

template <int width, bool bass, int samplesAtOnce = 1>
void renderVoiceLanes (Synth& synth, Synth::Chunk& chunk, const Synth::VoiceGroup& group, const Synth::EnvelopeFactors& factors)
{
    using Float = FloatLanes<width>;
    using Int = IntLanes<width>;
    using Double = DoubleLanes<width>;
    using Voice = Synth::Voice;

    // Lanes beyond the group's count run an idle voice whose output is thrown away.
    std::array<Voice, width> lanes {};
    std::array<int, width> lengths {};
    static_assert (sizeof (LaneTrack<width>) <= sizeof (chunk.laneTrack) && alignof (LaneTrack<width>) <= 64);
    auto& track = *new (chunk.laneTrack.data()) LaneTrack<width>;

    const auto used = static_cast<size_t> (std::clamp (group.count, 0, width));
    for (size_t l = 0; l < used; ++l)
        lanes[l] = synth.voices[static_cast<size_t> (group.indices[l])];
    const LaneVoices target { synth, group, used };

    const auto length = static_cast<size_t> (chunk.length);

    // Envelopes: the level rises towards 1 while held and falls while released. A released voice
    // finishes once both its level and a stolen voice's offset have died away; past its end its
    // lane runs on at level 0 and is thrown away.
    Int gate {}, sounding {};
    Float releaseFactor {};
    bool anyReleased = false;

    for (size_t l = 0; l < used; ++l)
    {
        gate[l] = lanes[l].gate ? -1 : 0;
        sounding[l] = -1;
        releaseFactor[l] = lanes[l].fastRelease ? factors.fastRelease : bass ? factors.bassRelease : factors.release;
        anyReleased = anyReleased || ! lanes[l].gate;
        lengths[l] = chunk.length;
    }

    Float level = lanesOf (lanes, &Voice::level);
    Float declickLeft = lanesOf (lanes, &Voice::declickLeft), declickRight = lanesOf (lanes, &Voice::declickRight);

    // Within a chunk a phase moves on by less than half a cycle a sample, and the timbre
    // envelopes and a stolen voice's offset fall by a known factor at the most. When every phase
    // starts below one cycle and every such value at 0 or far enough above 1e-20, no phase is
    // wrapped more than once and no value comes to be flushed: the motion then runs without
    // asking, to the same values.
    const auto settled = [&lanes] (const Synth& s) {
        const auto farAbove = [] (double decay) {
            double fall = decay;
            for (int halvings = 0; (1 << halvings) < Synth::chunkSize; ++halvings)
                fall *= fall;
            return static_cast<float> (1.01e-20 / fall);
        };
        const float pluckFloor = farAbove (s.pluckDecay), brightnessFloor = farAbove (s.brightnessDecay);
        const float bodyFloor = farAbove (s.bodyDecay), declickFloor = farAbove (s.declickDecay);
        const auto clear = [] (float value, float floor) { return value == 0.0f || std::abs (value) >= floor; };
        const auto cycle = [] (double phase) { return phase >= 0.0 && phase < 1.0; };
        return std::all_of (lanes.begin(), lanes.end(), [&] (const Voice& v) {
            return cycle (v.phase) && cycle (v.phase2) && v.increment >= 0.0 && v.increment <= 0.45 && clear (v.pluck, pluckFloor)
                   && clear (v.brightness, brightnessFloor) && clear (v.body, bodyFloor) && clear (v.declickLeft, declickFloor)
                   && clear (v.declickRight, declickFloor);
        });
    }(synth);

    // Only a stolen voice fades out an offset; in a chunk where none does, every offset stays 0
    // and is left out (the mix's sums, which start at 0, come out the same).
    const bool declicking = std::any_of (lanes.begin(), lanes.end(), [] (const Voice& v) { return v.declickLeft != 0.0f || v.declickRight != 0.0f; });

    const auto envelopeStep = [&] (size_t n, auto way, auto declickTag) {
        using Way = decltype (way);
        constexpr bool declicks = decltype (declickTag)::value;
        level = select (gate, 1.0f + (level - 1.0f) * factors.attack, level * releaseFactor);

        Int finished = sounding & ~gate & (level < 0.00001f);
        if constexpr (declicks)
            finished &= absOf (declickLeft) + absOf (declickRight) < 0.00001f;
        if (anyReleased && anyLane (finished))
        {
            for (size_t l = 0; l < width; ++l)
            {
                if (finished[l] != 0)
                {
                    lengths[l] = static_cast<int> (n);
                    sounding[l] = 0;
                }
            }
        }

        track.level[n] = select (sounding, level, Float {});
        if constexpr (declicks)
        {
            track.declickLeft[n] = select (sounding, declickLeft, Float {});
            track.declickRight[n] = select (sounding, declickRight, Float {});
            declickLeft = Way::flush (declickLeft * synth.declickDecay);
            declickRight = Way::flush (declickRight * synth.declickDecay);
        }
    };

    // Motion: phases and timbre envelopes at each sample, before that sample's advance. The random
    // detune and the vibrato act only here, never on the waveforms' nominal pitch. A bass voice's
    // tone follows its main phase alone, so the rest of its motion, which nothing hears, is left.
    // The envelopes run in the same loop, so that their chains from sample to sample and the
    // phases' overlap.
    {
        const Double increment = lanesOf (lanes, &Voice::increment);

        const auto motion = [&] (auto way, auto declickTag) {
            using Way = decltype (way);
            Double phase = lanesOf (lanes, &Voice::phase);
            if constexpr (bass)
            {
                for (size_t n = 0; n < length; ++n)
                {
                    envelopeStep (n, way, declickTag);
                    track.phase[n].low = phase.low;
                    track.phase[n].high = phase.high;
                    phase = Way::wrap (phase + increment);
                }
            }
            else
            {
                Double phase2 = lanesOf (lanes, &Voice::phase2);
                Float pluck = lanesOf (lanes, &Voice::pluck), brightness = lanesOf (lanes, &Voice::brightness), body = lanesOf (lanes, &Voice::body);
                const Double detuned = 1.0 + toDouble<Double> (lanesOf (lanes, &Voice::detune));

                for (size_t n = 0; n < length; ++n)
                {
                    envelopeStep (n, way, declickTag);
                    // Half by half: a copy of the whole could be read back at once from halves
                    // just written, which the processor waits for.
                    track.phase[n].low = phase.low;
                    track.phase[n].high = phase.high;
                    track.phase2[n].low = phase2.low;
                    track.phase2[n].high = phase2.high;
                    track.pluck[n] = pluck;
                    track.brightness[n] = brightness;
                    track.body[n] = body;

                    phase = Way::wrap (phase + increment * (detuned + 0.00008 * static_cast<double> (chunk.lfo[n])));
                    // The second oscillator runs 0.09 % to 0.59 % sharp, more with more colour.
                    phase2 = Way::wrap (phase2 + increment * (1.0009 + 0.005 * static_cast<double> (chunk.colour[n])));
                    pluck = Way::flush (pluck * synth.pluckDecay);
                    brightness = Way::flush (brightness * synth.brightnessDecay);
                    body = Way::flush (body * synth.bodyDecay);
                }

                setLanes (target, &Voice::phase2, phase2);
                setLanes (target, &Voice::pluck, pluck);
                setLanes (target, &Voice::brightness, brightness);
                setLanes (target, &Voice::body, body);
            }
            setLanes (target, &Voice::phase, phase);
        };

        const auto moveWithDeclicks = [&] (auto way) {
            if (declicking)
                motion (way, std::true_type {});
            else
                motion (way, std::false_type {});
        };
        if (settled)
            moveWithDeclicks (SettledMotion {});
        else
            moveWithDeclicks (AskingMotion {});
    }

    setLanes (target, &Voice::level, level);
    setLanes (target, &Voice::declickLeft, declickLeft);
    setLanes (target, &Voice::declickRight, declickRight);

    if constexpr (bass)
    {
        // The bass tone's level comes with it; its second harmonic stays below 0.4 of the rate.
        // Where the instruction set has two or four times as many lanes, the sines of as many
        // samples are read at once.
        constexpr int toneWidth = width * samplesAtOnce;
        using ToneFloat = FloatLanes<toneWidth>;
        IntLanes<toneWidth> secondHarmonic {};
        for (size_t l = 0; l < toneWidth; ++l)
            secondHarmonic[l] = 2.0 * lanes[l % width].frequency < 0.4 * synth.sampleRate ? -1 : 0;

        static_assert (Synth::chunkSize % samplesAtOnce == 0);
        for (size_t n = 0; n < length; n += samplesAtOnce)
        {
            // Each sample's lanes one after the other, read as they lie; past the chunk's end
            // what an earlier chunk left there stands in, unused.
            DoubleLanes<toneWidth> phase;
            std::memcpy (&phase.low, &track.phase[n], sizeof phase.low);
            std::memcpy (&phase.high, reinterpret_cast<const char*> (&track.phase[n]) + sizeof phase.low, sizeof phase.high);

            const ToneFloat harmonic = select (secondHarmonic, 0.15f * sineOfPositive (synth, 2.0 * phase), ToneFloat {});
            const ToneFloat tone = (sineOfPositive (synth, phase) + harmonic) * 0.34f;
            for (size_t at = 0; at < samplesAtOnce && n + at < length; ++at)
            {
                Float part;
                std::memcpy (&part, reinterpret_cast<const char*> (&tone) + at * sizeof (Float), sizeof (Float));
                track.sample[n + at] = part * chunk.bassLevel[n + at];
            }
        }
    }
    else
    {
        renderChordWaveforms<width> (synth, chunk, lanes, target, track, used);
    }

    // Level, velocity and pan, plus a stolen voice's fading offset, turned from lanes into each
    // voice's run of samples. Whole blocks are written; what lies past the chunk's end is unused.
    const Float velocity = lanesOf (lanes, &Voice::velocity);
    const Float panLeft = lanesOf (lanes, &Voice::panLeft), panRight = lanesOf (lanes, &Voice::panRight);

    const auto output = [&] (size_t start, auto declickTag) {
        std::array<Float, width> left, right;
        for (size_t i = 0; i < width; ++i)
        {
            // Past the chunk's end the last sample stands in; those values go unused.
            const size_t n = std::min (start + i, length - 1);
            const Float out = track.sample[n] * track.level[n] * velocity;
            left[i] = panLeft * out;
            right[i] = panRight * out;
            if constexpr (decltype (declickTag)::value)
            {
                left[i] += track.declickLeft[n];
                right[i] += track.declickRight[n];
            }
        }
        return std::pair { left, right };
    };

    for (size_t start = 0; start < length; start += width)
    {
        const auto [left, right] = declicking ? output (start, std::true_type {}) : output (start, std::false_type {});

        const auto voiceLeft = transpose<width> (left.data());
        const auto voiceRight = transpose<width> (right.data());
        for (size_t l = 0; l < used; ++l)
        {
            const auto index = static_cast<size_t> (group.indices[l]);
            std::memcpy (chunk.voiceLeft[index].data() + start, &voiceLeft[l], sizeof (Float));
            std::memcpy (chunk.voiceRight[index].data() + start, &voiceRight[l], sizeof (Float));
        }
    }

    for (size_t l = 0; l < used; ++l)
    {
        const auto index = static_cast<size_t> (group.indices[l]);
        const auto voiceLength = static_cast<size_t> (lengths[l]);
        auto& voice = target[l];
        chunk.voiceLength[index] = lengths[l];

        // A voice that finished within the chunk contributes nothing from then on and becomes idle.
        if (voiceLength < length)
        {
            voice = Voice {};
            continue;
        }

        const float out = track.sample[voiceLength - 1][l] * track.level[voiceLength - 1][l] * velocity[l];
        voice.outLeft = panLeft[l] * out;
        voice.outRight = panRight[l] * out;
        voice.age = lanes[l].age + static_cast<uint64_t> (voiceLength);
    }
}

// Voices add into the mix in pool order, so each sample sums exactly as voice by voice. Whole
// chunks are summed, `width` samples at a time; what lies past the chunk's end is unused.
template <int width>
void mixVoiceLanes (Synth::Chunk& chunk)
{
    // The sums start at 0, the first voice's added to zeros in registers: a fill of the mix read
    // back at once would have to wait for its stores.
    bool first = true;
    for (size_t v = 0; v < static_cast<size_t> (Synth::numVoices); ++v)
    {
        const auto sounding = static_cast<size_t> (chunk.voiceLength[v]);
        if (sounding == 0)
            continue;

        std::fill (chunk.voiceLeft[v].begin() + static_cast<std::ptrdiff_t> (sounding), chunk.voiceLeft[v].end(), 0.0f);
        std::fill (chunk.voiceRight[v].begin() + static_cast<std::ptrdiff_t> (sounding), chunk.voiceRight[v].end(), 0.0f);

        for (size_t n = 0; n < static_cast<size_t> (Synth::chunkSize); n += width)
        {
            for (auto [mix, voice] : { std::pair { chunk.mixLeft.data(), chunk.voiceLeft[v].data() },
                                       std::pair { chunk.mixRight.data(), chunk.voiceRight[v].data() } })
            {
                FloatLanes<width> sum {}, part;
                if (! first)
                    std::memcpy (&sum, mix + n, sizeof sum);
                std::memcpy (&part, voice + n, sizeof part);
                sum += part;
                std::memcpy (mix + n, &sum, sizeof sum);
            }
        }
        first = false;
    }

    if (first)
    {
        chunk.mixLeft.fill (0.0f);
        chunk.mixRight.fill (0.0f);
    }
}

} // namespace
} // namespace nuvel
