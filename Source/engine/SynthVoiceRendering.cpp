#include "engine/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nuvel
{

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr double pi = 3.14159265358979323846;
constexpr int filterInterval = 32;

// Chord voices render four side by side, one per lane. Every lane does exactly the arithmetic
// one voice would do alone, so the lanes give the same numbers as the scalar functions.
using Float4 = float __attribute__ ((vector_size (16)));
using Float2 = float __attribute__ ((vector_size (8)));
using Int4 = decltype (Float4 {} < Float4 {});
using Int2 = int __attribute__ ((vector_size (8)));
using Double2 = double __attribute__ ((vector_size (16)));
using Long2 = decltype (Double2 {} < Double2 {});

Double2 select (const Long2& mask, const Double2& a, const Double2& b) { return (Double2) (((Long2) a & mask) | ((Long2) b & ~mask)); }
Float4 select (const Int4& mask, const Float4& a, const Float4& b) { return (Float4) (((Int4) a & mask) | ((Int4) b & ~mask)); }

template <typename T>
T select (bool condition, T a, T b) { return condition ? a : b; }

// Four double lanes as two pairs: wider double vectors lose their packed compares without AVX.
struct Double4
{
    Double2 low, high;

    double operator[] (size_t lane) const { return lane < 2 ? low[lane] : high[lane - 2]; }
};

struct Long4
{
    Long2 low, high;
};

Double4 lanes (double x) { return { Double2 {} + x, Double2 {} + x }; }
Double4 operator+ (const Double4& a, const Double4& b) { return { a.low + b.low, a.high + b.high }; }
Double4 operator- (const Double4& a, const Double4& b) { return { a.low - b.low, a.high - b.high }; }
Double4 operator* (const Double4& a, const Double4& b) { return { a.low * b.low, a.high * b.high }; }
Double4 operator/ (const Double4& a, const Double4& b) { return { a.low / b.low, a.high / b.high }; }
Double4 operator+ (const Double4& a, double b) { return a + lanes (b); }
Double4 operator- (const Double4& a, double b) { return a - lanes (b); }
Double4 operator* (const Double4& a, double b) { return a * lanes (b); }
Double4 operator+ (double a, const Double4& b) { return lanes (a) + b; }
Double4 operator- (double a, const Double4& b) { return lanes (a) - b; }
Double4 operator* (double a, const Double4& b) { return lanes (a) * b; }
Long4 operator< (const Double4& a, const Double4& b) { return { a.low < b.low, a.high < b.high }; }
Long4 operator< (const Double4& a, double b) { return a < lanes (b); }
Long4 operator> (const Double4& a, const Double4& b) { return b < a; }
Double4 select (const Long4& mask, const Double4& a, const Double4& b) { return { select (mask.low, a.low, b.low), select (mask.high, a.high, b.high) }; }

// The same few operations for single values and for lanes, so one waveform template serves both.
float toFloat (double x) { return static_cast<float> (x); }
double toDouble (float x) { return x; }

Float4 toFloat (const Double4& x)
{
    return __builtin_shufflevector (__builtin_convertvector (x.low, Float2), __builtin_convertvector (x.high, Float2), 0, 1, 2, 3);
}

Double4 toDouble (const Float4& x)
{
    return { __builtin_convertvector (__builtin_shufflevector (x, x, 0, 1), Double2),
             __builtin_convertvector (__builtin_shufflevector (x, x, 2, 3), Double2) };
}

template <typename T>
T minOf (const T& a, const T& b) { return select (b < a, b, a); } // as std::min

// floor() by truncation, exact for the small phases the synth produces; for phases that are
// never negative truncation alone is the floor.
template <bool mayBeNegative>
Double2 floorOf (const Double2& x)
{
    const Double2 whole = __builtin_convertvector (__builtin_convertvector (x, Int2), Double2);
    if constexpr (mayBeNegative)
        return whole - (Double2) ((Long2) (Double2 {} + 1.0) & (x < whole));
    else
        return whole;
}

float sineOf (const Synth& synth, double phase) { return synth.sine (phase); }
float sineOfPositive (const Synth& synth, double phase) { return synth.sine (phase); }

// The table sine for four phases at once. A non-negative phase minus its floor is exact and below
// one, so only phases that may be negative need the index held within the table.
template <bool mayBeNegative>
[[gnu::always_inline]] inline Float4 tableSine (const Synth& synth, const Double4& phase)
{
    const float* table = synth.sineTable.data();
    const auto indexOf = [] (const Double2& x, Int2& index) {
        const Double2 position = (x - floorOf<mayBeNegative> (x)) * static_cast<double> (Synth::sineTableSize);
        Double2 whole = __builtin_convertvector (__builtin_convertvector (position, Int2), Double2);
        if constexpr (mayBeNegative)
        {
            whole = select (whole < 0.0, Double2 {}, whole);
            // A phase a hair below a whole cycle can round up to exactly one table length.
            whole = select (whole > Synth::sineTableSize - 1.0, Double2 {} + (Synth::sineTableSize - 1.0), whole);
        }
        index = __builtin_convertvector (whole, Int2);
        return __builtin_convertvector (position - whole, Float2);
    };

    Int2 low, high;
    const Float2 lowFraction = indexOf (phase.low, low);
    const Float2 highFraction = indexOf (phase.high, high);
    const Float4 fraction = __builtin_shufflevector (lowFraction, highFraction, 0, 1, 2, 3);

    // Each lane reads its entry and the next as one pair.
    Float2 pairs[4];
    std::memcpy (&pairs[0], table + low[0], sizeof (Float2));
    std::memcpy (&pairs[1], table + low[1], sizeof (Float2));
    std::memcpy (&pairs[2], table + high[0], sizeof (Float2));
    std::memcpy (&pairs[3], table + high[1], sizeof (Float2));
    const Float4 firstPairs = __builtin_shufflevector (pairs[0], pairs[1], 0, 1, 2, 3);
    const Float4 secondPairs = __builtin_shufflevector (pairs[2], pairs[3], 0, 1, 2, 3);
    const Float4 start = __builtin_shufflevector (firstPairs, secondPairs, 0, 2, 4, 6);
    const Float4 next = __builtin_shufflevector (firstPairs, secondPairs, 1, 3, 5, 7);
    return start + (next - start) * fraction;
}

[[gnu::always_inline]] inline Float4 sineOf (const Synth& synth, const Double4& phase) { return tableSine<true> (synth, phase); }
[[gnu::always_inline]] inline Float4 sineOfPositive (const Synth& synth, const Double4& phase) { return tableSine<false> (synth, phase); }

Float4 absOf (const Float4& x) { return (Float4) ((Int4) x & 0x7fffffff); }
Float4 flushLanes (const Float4& x) { return select (absOf (x) < 1.0e-20f, Float4 {}, x); }

// Below one cycle the floor is 0 and subtracting it changes nothing, so no test is needed.
Double4 wrapPhase (const Double4& phase)
{
    return { phase.low - floorOf<false> (phase.low), phase.high - floorOf<false> (phase.high) };
}

void wrapPhase (double& phase)
{
    if (phase >= 1.0)
        phase -= std::floor (phase);
}

// One field of four voices, as lanes.
Double4 lanesOf (const std::array<Synth::Voice, 4>& voices, double Synth::Voice::*member)
{
    return { Double2 { voices[0].*member, voices[1].*member }, Double2 { voices[2].*member, voices[3].*member } };
}

Float4 lanesOf (const std::array<Synth::Voice, 4>& voices, float Synth::Voice::*member)
{
    return Float4 { voices[0].*member, voices[1].*member, voices[2].*member, voices[3].*member };
}

// What shapes a voice's waveform at one sample.
template <typename Float, typename Double, typename Mask>
struct WaveInput
{
    Double phase, phase2, increment;
    Float pluck, brightness, body, velocity;
    Float modulationIndex; // shrinks towards 0 as the pitch nears a fifth of the rate, against aliasing
    Mask thirdHarmonic;    // the third harmonic stays below 0.38 of the rate
};

float modulationLimit (double frequency, double sampleRate)
{
    return static_cast<float> (std::max (0.0, 0.2 * sampleRate / frequency - 1.0));
}

bool thirdHarmonicFits (double frequency, double sampleRate) { return 3.0 * frequency < 0.38 * sampleRate; }

// Polynomial band-limited step correction for a discontinuity at phase 0 of width w. Only one
// side can apply at a time (w stays below 0.5), so one division serves both.
template <typename Double>
[[gnu::always_inline]] inline Double blep (const Double& t, const Double& w)
{
    const auto rising = t < w;
    const Double u = select (rising, t, t - 1.0) / w;
    return select (rising, 2.0 * u - u * u - 1.0, select (t > 1.0 - w, u * u + 2.0 * u + 1.0, Double {}));
}

template <int engineIndex, typename Float, typename Double, typename Mask>
[[gnu::always_inline]] inline Float engineWaveform (const Synth& synth, const WaveInput<Float, Double, Mask>& v, float lfo, float c)
{
    const Double p = v.phase;
    const Double q = v.phase2;
    const Float s = sineOfPositive (synth, p);

    if constexpr (engineIndex == 0)
    {
        const Double dt = v.increment;
        const Float saw1 = toFloat ((1.0 - 2.0 * p) + blep (p, dt));
        const Float saw2 = toFloat ((1.0 - 2.0 * q) + blep (q, 1.007 * dt));

        const float pw = 0.38f + 0.16f * c + 0.025f * lfo;
        const double width = pw;
        const Double p2 = select (p < width, p - width + 1.0, p - width);
        // Subtracting (2 pw - 1) keeps the pulse's mean at 0 for every width.
        const Float pulse = toFloat (select (p < width, Double {} + 1.0, Double {} - 1.0) + blep (p, dt) - blep (p2, dt)) - (2.0f * pw - 1.0f);

        const Float mix = (1.0f - 0.45f * c) * saw1 + 0.45f * c * pulse;
        return (0.46f * mix + 0.34f * saw2 + 0.2f * s) * (0.8f + 0.2f * v.body) * 1.05f;
    }
    else if constexpr (engineIndex == 1)
    {
        const Float index = minOf ((0.15f + 3.9f * c) * (0.13f + 0.87f * v.brightness) * (0.5f + 0.5f * v.velocity), v.modulationIndex);
        const Float carrier = sineOf (synth, p + toDouble (index * sineOfPositive (synth, 2.0 * p) / twoPi));
        const Float shimmer = select (v.thirdHarmonic, c * v.brightness * 0.075f * sineOfPositive (synth, 3.0 * q), Float {});
        return (0.75f * carrier + 0.25f * s + shimmer) * (0.3f + 0.7f * v.body) * 0.9f;
    }
    else
    {
        const Float index = minOf ((0.3f + 2.7f * c) * (0.04f + 0.64f * v.brightness + 0.32f * v.pluck) * v.velocity, v.modulationIndex);
        const Float carrier = sineOf (synth, p + toDouble (index * sineOfPositive (synth, 2.0 * p) / twoPi));
        const Float third = select (v.thirdHarmonic, 0.1f * c * v.brightness * sineOfPositive (synth, 3.0 * p), Float {});
        return (0.58f * carrier + 0.42f * s + third) * (0.16f + 0.84f * v.body);
    }
}

template <typename Float, typename Double, typename Mask>
Float anyEngineWaveform (const Synth& synth, int engineIndex, const WaveInput<Float, Double, Mask>& input, float lfo, float colour)
{
    switch (engineIndex)
    {
        case 0: return engineWaveform<0> (synth, input, lfo, colour);
        case 1: return engineWaveform<1> (synth, input, lfo, colour);
        default: return engineWaveform<2> (synth, input, lfo, colour);
    }
}

// Four voices' values at each sample of a chunk, lane by lane.
template <size_t size>
struct LaneTrack
{
    std::array<Double4, size> phase, phase2;
    std::array<Float4, size> pluck, brightness, body, level, declickLeft, declickRight, sample, left, right;
};

template <typename Track>
void loadSample (WaveInput<Float4, Double4, Int4>& input, const Track& track, size_t n)
{
    input.phase = track.phase[n];
    input.phase2 = track.phase2[n];
    input.pluck = track.pluck[n];
    input.brightness = track.brightness[n];
    input.body = track.body[n];
}

template <int engineIndex, typename Track>
void fillWaveforms (const Synth& synth, WaveInput<Float4, Double4, Int4> input, Track& track, const float* lfo, const float* colour, size_t length)
{
    for (size_t n = 0; n < length; ++n)
    {
        loadSample (input, track, n);
        track.sample[n] = engineWaveform<engineIndex> (synth, input, lfo[n], colour[n]);
    }
}

struct FilterCoefficients
{
    float a1, a2, a3;
};

FilterCoefficients filterCoefficients (double frequency, float velocity, float brightness, float tone, float colour, double sampleRate)
{
    // The cutoff follows the pitch (1 at 220 Hz), the tone, the velocity and the timbre envelope.
    const double key = std::sqrt (std::clamp (frequency / 220.0, 0.4, 8.0));
    const double t = tone;
    const double cutoff = std::clamp ((180.0 + 15000.0 * t * t * t) * key * (0.7 + 0.45 * velocity + 0.42 * brightness),
                                      80.0, 0.4 * sampleRate);
    const double g = std::tan (pi * cutoff / sampleRate);
    // More colour, less damping: more resonance.
    const double k = 1.5 - 0.28 * colour;

    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    return { static_cast<float> (a1), static_cast<float> (a2), static_cast<float> (g * a2) };
}
} // namespace

float Synth::oscillator (const Voice& voice, int engineIndex, float lfo) const
{
    const WaveInput<float, double, bool> input { voice.phase, voice.phase2, voice.increment, voice.pluck, voice.brightness, voice.body,
                                                 voice.velocity, modulationLimit (voice.frequency, sampleRate),
                                                 thirdHarmonicFits (voice.frequency, sampleRate) };
    return anyEngineWaveform (*this, engineIndex, input, lfo, smoothColour);
}

int Synth::trackEnvelope (Voice& voice, const EnvelopeFactors& factors, float* level, float* declickLeft, float* declickRight) const
{
    const float releaseFactor = voice.fastRelease ? factors.fastRelease : (voice.bass ? factors.bassRelease : factors.release);
    float value = voice.level;

    for (int n = 0; n < chunk.length; ++n)
    {
        if (voice.gate)
        {
            value = 1.0f + (value - 1.0f) * factors.attack;
        }
        else
        {
            value *= releaseFactor;

            // Finished once both the envelope and a stolen voice's offset have died away.
            if (value < 0.00001f && std::abs (voice.declickLeft) + std::abs (voice.declickRight) < 0.00001f)
                return n;
        }

        level[n] = value;
        declickLeft[n] = voice.declickLeft;
        declickRight[n] = voice.declickRight;
        voice.declickLeft = flushDenormal (voice.declickLeft * declickDecay);
        voice.declickRight = flushDenormal (voice.declickRight * declickDecay);
    }

    voice.level = value;
    return chunk.length;
}

void Synth::renderChordVoices (const std::array<int, laneCount>& voiceIndices, int count, const EnvelopeFactors& factors)
{
    // Lanes beyond `count` run an idle voice whose output is thrown away.
    std::array<Voice, laneCount> lanes {};
    std::array<int, laneCount> lengths {};

    LaneTrack<chunkSize> track;

    const auto used = static_cast<size_t> (std::clamp (count, 0, laneCount));
    for (size_t l = 0; l < used; ++l)
        lanes[l] = voices[static_cast<size_t> (voiceIndices[l])];

    const size_t length = static_cast<size_t> (chunk.length);

    // Envelopes: the level rises towards 1 while held and falls while released. A released voice
    // finishes once both its level and a stolen voice's offset have died away; past its end its
    // lane runs on at level 0 and is thrown away.
    {
        Int4 gate {}, sounding {};
        Float4 releaseFactor {};
        bool anyReleased = false;

        for (size_t l = 0; l < used; ++l)
        {
            gate[l] = lanes[l].gate ? -1 : 0;
            sounding[l] = -1;
            releaseFactor[l] = lanes[l].fastRelease ? factors.fastRelease : factors.release;
            anyReleased = anyReleased || ! lanes[l].gate;
            lengths[l] = chunk.length;
        }

        Float4 level = lanesOf (lanes, &Voice::level);
        Float4 declickLeft = lanesOf (lanes, &Voice::declickLeft), declickRight = lanesOf (lanes, &Voice::declickRight);

        for (size_t n = 0; n < length; ++n)
        {
            level = select (gate, 1.0f + (level - 1.0f) * factors.attack, level * releaseFactor);

            if (anyReleased)
            {
                const Int4 finished = sounding & ~gate & (level < 0.00001f) & (absOf (declickLeft) + absOf (declickRight) < 0.00001f);
                for (size_t l = 0; l < laneCount; ++l)
                {
                    if (finished[l] != 0)
                    {
                        lengths[l] = static_cast<int> (n);
                        sounding[l] = 0;
                    }
                }
            }

            track.level[n] = select (sounding, level, Float4 {});
            track.declickLeft[n] = select (sounding, declickLeft, Float4 {});
            track.declickRight[n] = select (sounding, declickRight, Float4 {});
            declickLeft = flushLanes (declickLeft * declickDecay);
            declickRight = flushLanes (declickRight * declickDecay);
        }

        for (size_t l = 0; l < laneCount; ++l)
        {
            lanes[l].level = level[l];
            lanes[l].declickLeft = declickLeft[l];
            lanes[l].declickRight = declickRight[l];
        }
    }

    // Motion: phases and timbre envelopes at each sample, before that sample's advance. The random
    // detune and the vibrato act only here, never on the waveforms' nominal pitch.
    {
        Double4 phase = lanesOf (lanes, &Voice::phase), phase2 = lanesOf (lanes, &Voice::phase2);
        Float4 pluck = lanesOf (lanes, &Voice::pluck), brightness = lanesOf (lanes, &Voice::brightness), body = lanesOf (lanes, &Voice::body);
        const Double4 increment = lanesOf (lanes, &Voice::increment);
        const Double4 detuned = 1.0 + toDouble (lanesOf (lanes, &Voice::detune));

        for (size_t n = 0; n < length; ++n)
        {
            track.phase[n] = phase;
            track.phase2[n] = phase2;
            track.pluck[n] = pluck;
            track.brightness[n] = brightness;
            track.body[n] = body;

            phase = wrapPhase (phase + increment * (detuned + 0.00008 * static_cast<double> (chunk.lfo[n])));
            // The second oscillator runs 0.09 % to 0.59 % sharp, more with more colour.
            phase2 = wrapPhase (phase2 + increment * (1.0009 + 0.005 * static_cast<double> (chunk.colour[n])));
            pluck = flushLanes (pluck * pluckDecay);
            brightness = flushLanes (brightness * brightnessDecay);
            body = flushLanes (body * bodyDecay);
        }

        for (size_t l = 0; l < laneCount; ++l)
        {
            lanes[l].phase = phase[l];
            lanes[l].phase2 = phase2[l];
            lanes[l].pluck = pluck[l];
            lanes[l].brightness = brightness[l];
            lanes[l].body = body[l];
        }
    }

    // Waveforms: no dependencies from sample to sample.
    {
        WaveInput<Float4, Double4, Int4> input {};
        input.increment = lanesOf (lanes, &Voice::increment);
        input.velocity = lanesOf (lanes, &Voice::velocity);

        for (size_t l = 0; l < laneCount; ++l)
        {
            input.modulationIndex[l] = modulationLimit (lanes[l].frequency, sampleRate);
            input.thirdHarmonic[l] = thirdHarmonicFits (lanes[l].frequency, sampleRate) ? -1 : 0;
        }

        switch (engine)
        {
            case 0: fillWaveforms<0> (*this, input, track, chunk.lfo.data(), chunk.colour.data(), length); break;
            case 1: fillWaveforms<1> (*this, input, track, chunk.lfo.data(), chunk.colour.data(), length); break;
            default: fillWaveforms<2> (*this, input, track, chunk.lfo.data(), chunk.colour.data(), length); break;
        }

        for (size_t n = 0; n < length && chunk.crossfade[n] < 1.0f; ++n)
        {
            loadSample (input, track, n);
            track.sample[n] = anyEngineWaveform (*this, previousEngine, input, chunk.lfo[n], chunk.colour[n]) * (1.0f - chunk.crossfade[n])
                              + track.sample[n] * chunk.crossfade[n];
        }
    }

    // Voice filter: a state-variable low-pass in trapezoidal form, its coefficients following every 32 samples.
    {
        Float4 a1 = lanesOf (lanes, &Voice::filterA1), a2 = lanesOf (lanes, &Voice::filterA2), a3 = lanesOf (lanes, &Voice::filterA3);
        Float4 s1 = lanesOf (lanes, &Voice::filterState1), s2 = lanesOf (lanes, &Voice::filterState2);

        // A lane recomputes its coefficients when its countdown, read before the decrement, is
        // below 2: first at the countdown less one, then every 32 samples.
        std::array<size_t, laneCount> nextUpdate;
        for (size_t l = 0; l < laneCount; ++l)
            nextUpdate[l] = static_cast<size_t> (std::max (lanes[l].filterCountdown - 1, 0));

        for (size_t n = 0; n < length;)
        {
            for (size_t l = 0; l < laneCount; ++l)
            {
                if (nextUpdate[l] == n)
                {
                    const auto c = filterCoefficients (lanes[l].frequency, lanes[l].velocity, track.brightness[n][l], chunk.tone[n],
                                                       chunk.colour[n], sampleRate);
                    a1[l] = c.a1;
                    a2[l] = c.a2;
                    a3[l] = c.a3;
                    nextUpdate[l] = n + filterInterval;
                }
            }

            const size_t end = std::min (length, *std::min_element (nextUpdate.begin(), nextUpdate.end()));
            for (; n < end; ++n)
            {
                const Float4 d = track.sample[n] - s2;
                const Float4 band = a1 * s1 + a2 * d;
                const Float4 low = s2 + a2 * s1 + a3 * d;
                s1 = flushLanes (2.0f * band - s1);
                s2 = flushLanes (2.0f * low - s2);
                track.sample[n] = low * 0.37f;
            }
        }

        for (size_t l = 0; l < laneCount; ++l)
            lanes[l].filterCountdown = static_cast<int32_t> (nextUpdate[l] - length + 1);

        for (size_t l = 0; l < laneCount; ++l)
        {
            lanes[l].filterA1 = a1[l];
            lanes[l].filterA2 = a2[l];
            lanes[l].filterA3 = a3[l];
            lanes[l].filterState1 = s1[l];
            lanes[l].filterState2 = s2[l];
        }
    }

    // Level, velocity and pan, plus a stolen voice's fading offset.
    const Float4 velocity = lanesOf (lanes, &Voice::velocity);
    const Float4 panLeft = lanesOf (lanes, &Voice::panLeft), panRight = lanesOf (lanes, &Voice::panRight);

    for (size_t n = 0; n < length; ++n)
    {
        const Float4 out = track.sample[n] * track.level[n] * velocity;
        track.left[n] = panLeft * out + track.declickLeft[n];
        track.right[n] = panRight * out + track.declickRight[n];
    }

    for (size_t l = 0; l < used; ++l)
    {
        const auto index = static_cast<size_t> (voiceIndices[l]);
        const auto voiceLength = static_cast<size_t> (lengths[l]);
        auto& voice = lanes[l];

        for (size_t n = 0; n < voiceLength; ++n)
        {
            chunk.voiceLeft[index][n] = track.left[n][l];
            chunk.voiceRight[index][n] = track.right[n][l];
        }

        if (voiceLength > 0)
        {
            const float out = track.sample[voiceLength - 1][l] * track.level[voiceLength - 1][l] * velocity[l];
            voice.outLeft = panLeft[l] * out;
            voice.outRight = panRight[l] * out;
        }

        voice.age += static_cast<uint64_t> (voiceLength);
        chunk.voiceLength[index] = lengths[l];
        // A voice that finished within the chunk contributes nothing from then on and becomes idle.
        voices[index] = voiceLength < length ? Voice {} : voice;
    }
}

void Synth::renderBassVoice (int voiceIndex, const EnvelopeFactors& factors)
{
    const auto index = static_cast<size_t> (voiceIndex);
    Voice voice = voices[index];
    float level[chunkSize], declickLeft[chunkSize], declickRight[chunkSize];
    const int length = trackEnvelope (voice, factors, level, declickLeft, declickRight);
    const bool secondHarmonic = 2.0 * voice.frequency < 0.4 * sampleRate;

    for (size_t n = 0; n < static_cast<size_t> (length); ++n)
    {
        // Bass voices skip the engines and the filter: a pure tone with a little second harmonic.
        const float harmonic = secondHarmonic ? 0.15f * sine (2.0 * voice.phase) : 0.0f;
        const float out = (sine (voice.phase) + harmonic) * 0.34f * chunk.bassLevel[n] * level[n] * voice.velocity;
        voice.outLeft = voice.panLeft * out;
        voice.outRight = voice.panRight * out;
        chunk.voiceLeft[index][n] = voice.outLeft + declickLeft[n];
        chunk.voiceRight[index][n] = voice.outRight + declickRight[n];

        voice.phase += voice.increment;
        wrapPhase (voice.phase);
        voice.phase2 += voice.increment * (1.0009 + 0.005 * static_cast<double> (chunk.colour[n]));
        wrapPhase (voice.phase2);
        voice.pluck = flushDenormal (voice.pluck * pluckDecay);
        voice.brightness = flushDenormal (voice.brightness * brightnessDecay);
        voice.body = flushDenormal (voice.body * bodyDecay);
        ++voice.age;
    }

    chunk.voiceLength[index] = length;
    voices[index] = length < chunk.length ? Voice {} : voice;
}

void Synth::mixVoices()
{
    // Voices add into the mix in pool order, so each sample sums exactly as voice by voice.
    // Whole chunks are summed four samples at a time; what lies past the chunk's end is unused.
    chunk.mixLeft.fill (0.0f);
    chunk.mixRight.fill (0.0f);

    for (size_t v = 0; v < static_cast<size_t> (numVoices); ++v)
    {
        const auto sounding = static_cast<size_t> (chunk.voiceLength[v]);
        if (sounding == 0)
            continue;

        std::fill (chunk.voiceLeft[v].begin() + static_cast<std::ptrdiff_t> (sounding), chunk.voiceLeft[v].end(), 0.0f);
        std::fill (chunk.voiceRight[v].begin() + static_cast<std::ptrdiff_t> (sounding), chunk.voiceRight[v].end(), 0.0f);

        for (size_t n = 0; n < static_cast<size_t> (chunkSize); n += 4)
        {
            for (auto [mix, voice] : { std::pair { chunk.mixLeft.data(), chunk.voiceLeft[v].data() },
                                       std::pair { chunk.mixRight.data(), chunk.voiceRight[v].data() } })
            {
                Float4 sum, part;
                std::memcpy (&sum, mix + n, sizeof (Float4));
                std::memcpy (&part, voice + n, sizeof (Float4));
                sum += part;
                std::memcpy (mix + n, &sum, sizeof (Float4));
            }
        }
    }
}

} // namespace nuvel
