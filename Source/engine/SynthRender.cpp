#include "engine/Synth.h"

#include <algorithm>
#include <cmath>

namespace nuvel
{

namespace
{
constexpr double logOneThousandth = -6.90775527898; // ln(0.001): envelope times are -60 dB times

// The settings of one render call, sanitised: the targets the smoothed values glide to.
struct Targets
{
    int engine;
    float tone, colour, chorus, delay, reverb, bassLevel, gain, delayTime;
};

float unitOrDefault (float value, float fallback)
{
    return std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : fallback;
}

double secondsOrDefault (float value, double minimum, double maximum, double fallback)
{
    return std::isfinite (value) ? std::clamp (static_cast<double> (value), minimum, maximum) : fallback;
}

float factorForTime (double seconds, double sampleRate)
{
    return static_cast<float> (std::exp (logOneThousandth / (sampleRate * seconds)));
}

Targets readTargets (const SoundSettings& settings, double sampleRate)
{
    const SoundSettings defaults;
    Targets targets {};
    targets.engine = std::clamp (settings.engine, 0, 2);
    targets.tone = unitOrDefault (settings.tone, defaults.tone);
    targets.colour = unitOrDefault (settings.colour, defaults.colour);
    targets.chorus = unitOrDefault (settings.chorus, defaults.chorus);
    targets.delay = unitOrDefault (settings.delay, defaults.delay);
    targets.reverb = unitOrDefault (settings.reverb, defaults.reverb);
    targets.bassLevel = unitOrDefault (settings.bassLevel, defaults.bassLevel);

    if (! std::isfinite (settings.volume))
        targets.gain = 0.5011872f;
    else if (settings.volume < -60.0f)
        targets.gain = 0.001f;
    else
        targets.gain = static_cast<float> (std::pow (10.0, std::min (static_cast<double> (settings.volume), 6.0) / 20.0));

    const double tempo = std::isfinite (settings.tempo) ? std::clamp (settings.tempo, 30.0, 300.0) : 120.0;
    targets.delayTime = static_cast<float> (sampleRate * 60.0 / tempo);
    return targets;
}
} // namespace

float Synth::softLimit (float sample)
{
    if (! std::isfinite (sample))
        return 0.0f;

    const float magnitude = std::abs (sample);
    if (magnitude <= 0.78f)
        return sample;

    // Joins the straight line at 0.78 with the same slope and never passes 0.98.
    return std::copysign (0.78f + 0.2f * std::tanh (5.0f * (magnitude - 0.78f)), sample);
}

void Synth::render (float* left, float* right, int startSample, int numSamples, const SoundSettings& settings)
{
    if (numSamples < 1 || startSample < 0 || left == nullptr || right == nullptr || ! prepared)
        return;

    const Targets targets = readTargets (settings, sampleRate);

    const SoundSettings defaults;
    const double attack = secondsOrDefault (settings.attack, 0.001, 5.0, defaults.attack);
    const double release = secondsOrDefault (settings.release, 0.01, 12.0, defaults.release);
    const EnvelopeFactors factors { factorForTime (attack, sampleRate), factorForTime (release, sampleRate),
                                    factorForTime (std::min (release, 0.65), sampleRate), factorForTime (0.012, sampleRate) };

    if (! smoothingReady)
    {
        smoothTone = targets.tone;
        smoothColour = targets.colour;
        smoothChorus = targets.chorus;
        smoothDelay = targets.delay;
        smoothReverb = targets.reverb;
        smoothBassLevel = targets.bassLevel;
        smoothGain = targets.gain;
        smoothDelayTime = targets.delayTime;
        engine = previousEngine = targets.engine;
        crossfade = 1.0f;
        smoothingReady = true;
    }
    else if (targets.engine != engine)
    {
        // A change during a cross-fade drops the engine that was fading out.
        previousEngine = engine;
        engine = targets.engine;
        crossfade = 0.0f;
    }

    const double crossfadeStep = inverseSampleRate / 0.025;
    const bool mono = left == right;

    for (int chunkStart = startSample; chunkStart < startSample + numSamples; chunkStart += chunkSize)
    {
        chunk.length = std::min (chunkSize, startSample + numSamples - chunkStart);

        for (size_t n = 0; n < static_cast<size_t> (chunk.length); ++n)
        {
            smoothTone += (targets.tone - smoothTone) * smoothingCoefficient;
            smoothColour += (targets.colour - smoothColour) * smoothingCoefficient;
            smoothChorus += (targets.chorus - smoothChorus) * smoothingCoefficient;
            smoothDelay += (targets.delay - smoothDelay) * smoothingCoefficient;
            smoothReverb += (targets.reverb - smoothReverb) * smoothingCoefficient;
            smoothBassLevel += (targets.bassLevel - smoothBassLevel) * smoothingCoefficient;
            smoothGain += (targets.gain - smoothGain) * smoothingCoefficient;
            // Five times slower, so that a tempo change glides the delay time.
            smoothDelayTime += (targets.delayTime - smoothDelayTime) * smoothingCoefficient * 0.2f;

            crossfade = static_cast<float> (std::min (crossfade + crossfadeStep, 1.0));

            chunk.lfo[n] = sine (lfoPhase);
            lfoPhase += lfoIncrement;
            if (lfoPhase >= 1.0)
                lfoPhase -= std::floor (lfoPhase);

            chunk.tone[n] = smoothTone;
            chunk.colour[n] = smoothColour;
            chunk.bassLevel[n] = smoothBassLevel;
            chunk.crossfade[n] = crossfade;
            chunk.chorus[n] = smoothChorus;
            chunk.delay[n] = smoothDelay;
            chunk.reverb[n] = smoothReverb;
            chunk.delayTime[n] = smoothDelayTime;
            chunk.gain[n] = smoothGain;
        }

        chunk.voiceLength.fill (0);
        std::array<int, laneCount> group {};
        int grouped = 0;

        for (int v = 0; v < numVoices; ++v)
        {
            if (! voices[static_cast<size_t> (v)].active)
                continue;

            if (voices[static_cast<size_t> (v)].bass)
            {
                renderBassVoice (v, factors);
                continue;
            }

            group[static_cast<size_t> (grouped++)] = v;
            if (grouped == laneCount)
            {
                renderChordVoices (group, grouped, factors);
                grouped = 0;
            }
        }

        if (grouped > 0)
            renderChordVoices (group, grouped, factors);

        mixVoices();

        for (size_t n = 0; n < static_cast<size_t> (chunk.length); ++n)
        {
            smoothChorus = chunk.chorus[n];
            smoothDelay = chunk.delay[n];
            smoothReverb = chunk.reverb[n];
            smoothDelayTime = chunk.delayTime[n];

            float out[2] = { chunk.mixLeft[n], chunk.mixRight[n] };
            processEffects (out[0], out[1]);

            for (size_t channel = 0; channel < 2; ++channel)
            {
                // One-pole high-pass at about 7 Hz.
                const float y = out[channel] - dcInput[channel] + dcCoefficient * dcOutput[channel];
                dcInput[channel] = out[channel];
                dcOutput[channel] = flushDenormal (y);
                out[channel] = softLimit (y * chunk.gain[n]);
            }

            const auto i = static_cast<size_t> (chunkStart) + n;
            if (mono)
            {
                left[i] += (out[0] + out[1]) * 0.5f;
            }
            else
            {
                left[i] += out[0];
                right[i] += out[1];
            }
        }
    }
}

} // namespace nuvel
