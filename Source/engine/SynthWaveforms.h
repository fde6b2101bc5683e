#pragma once

/*  The three engines' waveforms, written once for a single voice (float and double values) and
    for lanes of voices side by side (VectorLanes.h), so that both give the same numbers.
    Internal linkage, as for the lanes themselves.
*/

#include "engine/VectorLanes.h"

#include <algorithm>

namespace nuvel
{
namespace
{

constexpr float twoPiFloat = 6.2831855f;

inline float sineOf (const Synth& synth, double phase) { return synth.sine (phase); }
inline float sineOfPositive (const Synth& synth, double phase) { return synth.sine (phase); }

template <int width>
[[gnu::always_inline]] inline FloatLanes<width> sineOf (const Synth& synth, const DoubleLanes<width>& phase)
{
    return tableSine<true, width> (synth.sineTable.data(), phase);
}

template <int width>
[[gnu::always_inline]] inline FloatLanes<width> sineOfPositive (const Synth& synth, const DoubleLanes<width>& phase)
{
    return tableSine<false, width> (synth.sineTable.data(), phase);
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

inline float modulationLimit (double frequency, double sampleRate)
{
    return static_cast<float> (std::max (0.0, 0.2 * sampleRate / frequency - 1.0));
}

inline bool thirdHarmonicFits (double frequency, double sampleRate) { return 3.0 * frequency < 0.38 * sampleRate; }

// Whether any lane of a phase t is within w of a step at phase 0, where its band-limited step
// correction applies. Most samples of most voices are far from a step: there every lane's
// correction is 0, and adding it would change no value of the waveform (none of them is -0), so
// it is left out.
template <typename Double>
[[gnu::always_inline]] inline bool nearStep (const Double& t, const Double& w) { return anyOutside (t, w, 1.0 - w); }

// Polynomial band-limited step correction for a discontinuity at phase 0 of width w: 2u - u^2 - 1
// just after the step and u^2 + 2u + 1 just before it, 0 elsewhere. Only one side can apply at a
// time (w stays below 0.5), so one division serves both.
template <typename Double>
[[gnu::always_inline]] inline Double blep (const Double& t, const Double& w)
{
    const auto rising = t < w;
    const auto falling = t > 1.0 - w;
    const Double u = select (rising, t, t - 1.0) / w;
    return select (rising, 2.0 * u - u * u - 1.0, select (falling, u * u + 2.0 * u + 1.0, Double {}));
}

// The sines a phase-modulation engine ("Glass", "Reed") reads straight from the voice's phases:
// the fundamental, the modulator at twice the pitch and the upper partial ("Glass" takes its
// shimmer from the sharp second phase, "Reed" its third harmonic from the main one). They do not
// depend on one another, so lanes of voices can look them up for a whole chunk first.
template <typename Float>
struct ModulationSines
{
    Float fundamental, modulator, partial;
};

template <int engineIndex, typename Float, typename Double, typename Mask>
[[gnu::always_inline]] inline ModulationSines<Float> modulationSines (const Synth& synth, const WaveInput<Float, Double, Mask>& v)
{
    const Double& partialPhase = engineIndex == 1 ? v.phase2 : v.phase;
    return { sineOfPositive (synth, v.phase), sineOfPositive (synth, 2.0 * v.phase), sineOfPositive (synth, 3.0 * partialPhase) };
}

// The carrier's phase: the voice's phase moved by the modulator, deeper with more colour.
template <int engineIndex, typename Float, typename Double, typename Mask>
[[gnu::always_inline]] inline Double carrierPhase (const WaveInput<Float, Double, Mask>& v, const ModulationSines<Float>& sines, float c)
{
    const Float index = engineIndex == 1
                            ? minOf ((0.15f + 3.9f * c) * (0.13f + 0.87f * v.brightness) * (0.5f + 0.5f * v.velocity), v.modulationIndex)
                            : minOf ((0.3f + 2.7f * c) * (0.04f + 0.64f * v.brightness + 0.32f * v.pluck) * v.velocity, v.modulationIndex);
    return v.phase + toDouble<Double> (index * sines.modulator / twoPiFloat);
}

template <int engineIndex, typename Float, typename Double, typename Mask>
[[gnu::always_inline]] inline Float modulatedWaveform (const WaveInput<Float, Double, Mask>& v, const ModulationSines<Float>& sines, const Float& carrier, float c)
{
    if constexpr (engineIndex == 1)
    {
        const Float shimmer = select (v.thirdHarmonic, c * v.brightness * 0.075f * sines.partial, Float {});
        return (0.75f * carrier + 0.25f * sines.fundamental + shimmer) * (0.3f + 0.7f * v.body) * 0.9f;
    }
    else
    {
        const Float third = select (v.thirdHarmonic, 0.1f * c * v.brightness * sines.partial, Float {});
        return (0.58f * carrier + 0.42f * sines.fundamental + third) * (0.16f + 0.84f * v.body);
    }
}

// What of a "Velvet" waveform follows the colour and the vibrato alone, the same for every voice
// at a sample: the pulse's width and mean, and the shares of the first sawtooth and the pulse.
struct VelvetShape
{
    double pulseWidth;
    float pulseMean, sawShare, pulseShare;
};

inline VelvetShape velvetShape (float lfo, float c)
{
    const float pw = 0.38f + 0.16f * c + 0.025f * lfo;
    // Subtracting (2 pw - 1) keeps the pulse's mean at 0 for every width.
    return { pw, 2.0f * pw - 1.0f, 1.0f - 0.45f * c, 0.45f * c };
}

// "Velvet": two band-limited sawtooths and a band-limited pulse, with a little sine.
template <typename Float, typename Double, typename Mask>
[[gnu::always_inline]] inline Float velvetWaveform (const Synth& synth, const WaveInput<Float, Double, Mask>& v, const VelvetShape& shape)
{
    const Double p = v.phase;
    const Double q = v.phase2;
    const Double dt = v.increment;
    const Float s = sineOfPositive (synth, p);
    Double saw2Steps = 1.0 - 2.0 * q;
    if (nearStep (q, 1.007 * dt))
        saw2Steps = saw2Steps + blep (q, 1.007 * dt);

    const double pulseWidth = shape.pulseWidth;
    const auto high = p < pulseWidth;
    // The first sawtooth and the pulse share the rising edge at phase 0; the pulse falls at its width.
    Double saw1Steps = 1.0 - 2.0 * p, pulseSteps = select (high, Double {} + 1.0, Double {} - 1.0);
    if (nearStep (p, dt))
    {
        const Double stepAtZero = blep (p, dt);
        saw1Steps = saw1Steps + stepAtZero;
        pulseSteps = pulseSteps + stepAtZero;
    }
    const Double p2 = select (high, p - pulseWidth + 1.0, p - pulseWidth);
    if (nearStep (p2, dt))
        pulseSteps = pulseSteps - blep (p2, dt);
    const Float saw1 = toFloat (saw1Steps);
    const Float saw2 = toFloat (saw2Steps);
    const Float pulse = toFloat (pulseSteps) - shape.pulseMean;

    const Float mix = shape.sawShare * saw1 + shape.pulseShare * pulse;
    return (0.46f * mix + 0.34f * saw2 + 0.2f * s) * (0.8f + 0.2f * v.body) * 1.05f;
}

template <int engineIndex, typename Float, typename Double, typename Mask>
[[gnu::always_inline]] inline Float engineWaveform (const Synth& synth, const WaveInput<Float, Double, Mask>& v, float lfo, float c)
{
    if constexpr (engineIndex == 0)
    {
        return velvetWaveform (synth, v, velvetShape (lfo, c));
    }
    else
    {
        const auto sines = modulationSines<engineIndex> (synth, v);
        return modulatedWaveform<engineIndex> (v, sines, sineOf (synth, carrierPhase<engineIndex> (v, sines, c)), c);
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

} // namespace
} // namespace nuvel
