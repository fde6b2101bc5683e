#include "engine/Synth.h"

#include <algorithm>
#include <cmath>

namespace nuvel
{

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr double pi = 3.14159265358979323846;
constexpr int filterInterval = 32;

// What of a waveform depends only on the voice's pitch and the sample rate.
struct PitchLimits
{
    float modulationIndex; // the index shrinks towards 0 as the pitch nears a fifth of the rate, against aliasing
    bool thirdHarmonic;    // the third harmonic stays below 0.38 of the rate
    bool secondHarmonic;   // the bass's second harmonic stays below 0.4 of the rate
};

PitchLimits limitsFor (double frequency, double sampleRate)
{
    return { static_cast<float> (std::max (0.0, 0.2 * sampleRate / frequency - 1.0)),
             3.0 * frequency < 0.38 * sampleRate,
             2.0 * frequency < 0.4 * sampleRate };
}

// Polynomial band-limited step correction for a discontinuity at phase 0 of width w.
double blep (double t, double w)
{
    if (t < w)
    {
        const double u = t / w;
        return 2.0 * u - u * u - 1.0;
    }

    if (t > 1.0 - w)
    {
        const double u = (t - 1.0) / w;
        return u * u + 2.0 * u + 1.0;
    }

    return 0.0;
}

void wrapPhase (double& phase)
{
    if (phase >= 1.0)
        phase -= std::floor (phase);
}

float engineWaveform (const Synth& synth, const Synth::Voice& voice, int engineIndex, float lfo, float colour,
                      const PitchLimits& limits)
{
    const double p = voice.phase;
    const double q = voice.phase2;
    const float c = colour;
    const float s = synth.sine (p);

    if (engineIndex == 0)
    {
        const double dt = voice.increment;
        const auto saw1 = static_cast<float> ((1.0 - 2.0 * p) + blep (p, dt));
        const auto saw2 = static_cast<float> ((1.0 - 2.0 * q) + blep (q, 1.007 * dt));

        const float pw = 0.38f + 0.16f * c + 0.025f * lfo;
        const double p2 = p < pw ? p - pw + 1.0 : p - pw;
        // Subtracting (2 pw - 1) keeps the pulse's mean at 0 for every width.
        const auto pulse = static_cast<float> ((p < pw ? 1.0 : -1.0) + blep (p, dt) - blep (p2, dt)) - (2.0f * pw - 1.0f);

        const float mix = (1.0f - 0.45f * c) * saw1 + 0.45f * c * pulse;
        return (0.46f * mix + 0.34f * saw2 + 0.2f * s) * (0.8f + 0.2f * voice.body) * 1.05f;
    }

    if (engineIndex == 1)
    {
        const float index = std::min ((0.15f + 3.9f * c) * (0.13f + 0.87f * voice.brightness) * (0.5f + 0.5f * voice.velocity),
                                      limits.modulationIndex);
        const float carrier = synth.sine (p + index * synth.sine (2.0 * p) / twoPi);
        const float shimmer = limits.thirdHarmonic ? c * voice.brightness * 0.075f * synth.sine (3.0 * q) : 0.0f;
        return (0.75f * carrier + 0.25f * s + shimmer) * (0.3f + 0.7f * voice.body) * 0.9f;
    }

    const float index = std::min ((0.3f + 2.7f * c) * (0.04f + 0.64f * voice.brightness + 0.32f * voice.pluck) * voice.velocity,
                                  limits.modulationIndex);
    const float carrier = synth.sine (p + index * synth.sine (2.0 * p) / twoPi);
    const float third = limits.thirdHarmonic ? 0.1f * c * voice.brightness * synth.sine (3.0 * p) : 0.0f;
    return (0.58f * carrier + 0.42f * s + third) * (0.16f + 0.84f * voice.body);
}

void updateFilter (Synth::Voice& voice, float tone, float colour, double sampleRate)
{
    // The cutoff follows the pitch (1 at 220 Hz), the tone, the velocity and the timbre envelope.
    const double key = std::sqrt (std::clamp (voice.frequency / 220.0, 0.4, 8.0));
    const double t = tone;
    const double cutoff = std::clamp ((180.0 + 15000.0 * t * t * t) * key * (0.7 + 0.45 * voice.velocity + 0.42 * voice.brightness),
                                      80.0, 0.4 * sampleRate);
    const double g = std::tan (pi * cutoff / sampleRate);
    // More colour, less damping: more resonance.
    const double k = 1.5 - 0.28 * colour;

    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    voice.filterA1 = static_cast<float> (a1);
    voice.filterA2 = static_cast<float> (a2);
    voice.filterA3 = static_cast<float> (g * a2);
}

// State-variable low-pass in trapezoidal form; returns the low-pass output.
float filterSample (Synth::Voice& voice, float input)
{
    const float s1 = voice.filterState1;
    const float s2 = voice.filterState2;
    const float d = input - s2;
    const float band = voice.filterA1 * s1 + voice.filterA2 * d;
    const float low = s2 + voice.filterA2 * s1 + voice.filterA3 * d;
    voice.filterState1 = Synth::flushDenormal (2.0f * band - s1);
    voice.filterState2 = Synth::flushDenormal (2.0f * low - s2);
    return low;
}
} // namespace

float Synth::oscillator (const Voice& voice, int engineIndex, float lfo) const
{
    return engineWaveform (*this, voice, engineIndex, lfo, smoothColour, limitsFor (voice.frequency, sampleRate));
}

void Synth::renderVoiceChunk (Voice& target, Chunk& chunk, const EnvelopeFactors& factors) const
{
    // A local copy lets the compiler keep the voice in registers while the mix is written.
    Voice voice = target;
    const PitchLimits limits = limitsFor (voice.frequency, sampleRate);
    const float releaseFactor = voice.fastRelease ? factors.fastRelease : (voice.bass ? factors.bassRelease : factors.release);

    for (int n = 0; n < chunk.length; ++n)
    {
        const auto i = static_cast<size_t> (n);

        if (voice.gate)
        {
            voice.level = 1.0f + (voice.level - 1.0f) * factors.attack;
        }
        else
        {
            voice.level *= releaseFactor;

            if (voice.level < 0.00001f && std::abs (voice.declickLeft) + std::abs (voice.declickRight) < 0.00001f)
            {
                voice = Voice {};
                break;
            }
        }

        float sample;
        if (voice.bass)
        {
            // Bass voices skip the engines and the filter: a pure tone with a little second harmonic.
            const float harmonic = limits.secondHarmonic ? 0.15f * sine (2.0 * voice.phase) : 0.0f;
            sample = (sine (voice.phase) + harmonic) * 0.34f * chunk.bassLevel[i];
        }
        else
        {
            float wave = engineWaveform (*this, voice, engine, chunk.lfo[i], chunk.colour[i], limits);
            if (chunk.crossfade[i] < 1.0f)
                wave = engineWaveform (*this, voice, previousEngine, chunk.lfo[i], chunk.colour[i], limits) * (1.0f - chunk.crossfade[i])
                       + wave * chunk.crossfade[i];

            if (voice.filterCountdown-- < 2)
            {
                updateFilter (voice, chunk.tone[i], chunk.colour[i], sampleRate);
                voice.filterCountdown = filterInterval;
            }

            sample = filterSample (voice, wave) * 0.37f;
        }

        const float out = sample * voice.level * voice.velocity;
        voice.outLeft = voice.panLeft * out;
        voice.outRight = voice.panRight * out;

        chunk.mixLeft[i] += voice.outLeft + voice.declickLeft;
        chunk.mixRight[i] += voice.outRight + voice.declickRight;
        voice.declickLeft = flushDenormal (voice.declickLeft * declickDecay);
        voice.declickRight = flushDenormal (voice.declickRight * declickDecay);

        // The random detune and the vibrato act only on the phase advance, never on the waveforms' nominal pitch.
        const double ratio = voice.bass ? 1.0 : 1.0 + voice.detune + 0.00008 * chunk.lfo[i];
        voice.phase += voice.increment * ratio;
        wrapPhase (voice.phase);
        // The second oscillator runs 0.09 % to 0.59 % sharp, more with more colour.
        voice.phase2 += voice.increment * (1.0009 + 0.005 * chunk.colour[i]);
        wrapPhase (voice.phase2);

        voice.pluck = flushDenormal (voice.pluck * pluckDecay);
        voice.brightness = flushDenormal (voice.brightness * brightnessDecay);
        voice.body = flushDenormal (voice.body * bodyDecay);
        ++voice.age;
    }

    target = voice;
}

} // namespace nuvel
