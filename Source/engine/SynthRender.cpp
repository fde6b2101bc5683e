#include "engine/SynthPaths.h"
#include "engine/SynthPhase.h"
#include "engine/SynthWaveforms.h"
#include "engine/VectorLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

namespace nuvel
{

namespace
{
constexpr double logOneThousandth = -6.90775527898; // ln(0.001): envelope times are -60 dB times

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

// Bitwise, so that a NaN setting matches itself and -0 is told from 0.
template <typename T>
bool sameBits (T a, T b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}
} // namespace

float Synth::softLimit (float sample)
{
    if (! std::isfinite (sample))
        return 0.0f;

    // An input of 1.0 comes out as 0.78 + 0.2 * tanh(1.1), about 0.94; the 5 and the 0.2 multiply
    // to the slope of 1 at the join.
    const float magnitude = std::abs (sample);
    if (magnitude <= 0.78f)
        return sample;

    // Joins the straight line at 0.78 with the same slope and never passes 0.98.
    return std::copysign (0.78f + 0.2f * std::tanh (5.0f * (magnitude - 0.78f)), sample);
}

Synth::Targets Synth::readTargets (const SoundSettings& settings)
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

    auto& costly = costlyTargets;
    // The power and the exponentials are worked out again only when a value they depend on has
    // changed; otherwise the stored results stand. A new input to them must join both this
    // comparison and the copies below.
    if (! (sameBits (costly.volume, settings.volume) && sameBits (costly.attack, settings.attack)
           && sameBits (costly.release, settings.release) && sameBits (costly.sampleRate, sampleRate)))
    {
        costly.volume = settings.volume;
        costly.attack = settings.attack;
        costly.release = settings.release;
        costly.sampleRate = sampleRate;

        if (! std::isfinite (settings.volume))
            costly.gain = 0.5011872f;
        else if (settings.volume < -60.0f)
            costly.gain = 0.001f;
        else
            costly.gain = static_cast<float> (std::pow (10.0, std::min (static_cast<double> (settings.volume), 6.0) / 20.0));

        const double attack = secondsOrDefault (settings.attack, 0.001, 5.0, defaults.attack);
        const double release = secondsOrDefault (settings.release, 0.01, 12.0, defaults.release);
        // The third factor is the release again, cut to 0.65 s at most: a release of 2 s gives
        // 0.65 s there, one of 0.3 s stays as it is.
        costly.factors = { factorForTime (attack, sampleRate), factorForTime (release, sampleRate),
                           factorForTime (std::min (release, 0.65), sampleRate), factorForTime (0.012, sampleRate) };
    }

    targets.gain = costly.gain;
    targets.factors = costly.factors;

    const double tempo = std::isfinite (settings.tempo) ? std::clamp (settings.tempo, 30.0, 300.0) : 120.0;
    // One beat in samples: 22050 at 44.1 kHz and tempo 120.
    targets.delayTime = static_cast<float> (sampleRate * 60.0 / tempo);
    return targets;
}

void Synth::smoothTowards (const Targets& targets, int samples, bool intoChunk)
{
    // The eight values as two lanes of four: tone, colour, chorus, delay | reverb, bass level,
    // gain, delay time. The delay time moves five times slower, so that a tempo change glides it;
    // the others are multiplied by an exact 1.
    using Float4 = FloatLanes<4>;
    Float4 low { smoothTone, smoothColour, smoothChorus, smoothDelay };
    Float4 high { smoothReverb, smoothBassLevel, smoothGain, smoothDelayTime };
    const Float4 lowGoals { targets.tone, targets.colour, targets.chorus, targets.delay };
    const Float4 highGoals { targets.reverb, targets.bassLevel, targets.gain, targets.delayTime };
    const Float4 highSpeeds { 1.0f, 1.0f, 1.0f, 0.2f };

    const auto record = [this, &low, &high] (size_t first, size_t end) {
        const auto fill = [first, end] (auto& values, float value) {
            std::fill (values.begin() + static_cast<std::ptrdiff_t> (first), values.begin() + static_cast<std::ptrdiff_t> (end), value);
        };
        fill (chunk.tone, low[0]);
        fill (chunk.colour, low[1]);
        fill (chunk.chorus, low[2]);
        fill (chunk.delay, low[3]);
        fill (chunk.reverb, high[0]);
        fill (chunk.bassLevel, high[1]);
        fill (chunk.gain, high[2]);
        fill (chunk.delayTime, high[3]);
    };

    const auto length = static_cast<size_t> (samples);
    for (size_t n = 0; n < length; ++n)
    {
        const Float4 lowBefore = low, highBefore = high;
        low += (lowGoals - low) * smoothingCoefficient;
        high += (highGoals - high) * smoothingCoefficient * highSpeeds;

        // A value that stands still once stands still for good, as each step depends only on
        // the value and its target.
        const bool atRest = sameBits (low, lowBefore) && sameBits (high, highBefore);
        if (intoChunk)
        {
            // Settings at rest from the chunk's start fill the whole chunk, so that the next chunk
            // at rest at the same values finds them there.
            const bool settled = atRest && n == 0;
            const std::array<float, 8> values { low[0], low[1], low[2], low[3], high[0], high[1], high[2], high[3] };
            if (! (settled && chunkSettled && sameBits (values, chunkSettledValues)))
                record (n, settled ? static_cast<size_t> (chunkSize) : atRest ? length : n + 1);
            chunkSettled = settled;
            chunkSettledValues = values;
        }
        if (atRest)
            break;
    }

    smoothTone = low[0];
    smoothColour = low[1];
    smoothChorus = low[2];
    smoothDelay = low[3];
    smoothReverb = high[0];
    smoothBassLevel = high[1];
    smoothGain = high[2];
    smoothDelayTime = high[3];
}

void Synth::stepCrossfade()
{
    // Rises from 0 to 1 in 25 ms, about 1103 samples at 44.1 kHz. The cap lands on exactly 1, the
    // value fillChunkSettings tests for.
    crossfade = static_cast<float> (std::min (crossfade + inverseSampleRate / 0.025, 1.0));
}

void Synth::fillChunkSettings (const Targets& targets, bool voicesSound)
{
    const auto length = static_cast<size_t> (chunk.length);
    smoothTowards (targets, chunk.length, true);

    // A finished cross-fade stays finished.
    size_t fading = 0;
    for (; fading < length && crossfade != 1.0f; ++fading)
    {
        stepCrossfade();
        chunk.crossfade[fading] = crossfade;
    }
    std::fill (chunk.crossfade.begin() + static_cast<std::ptrdiff_t> (fading), chunk.crossfade.begin() + static_cast<std::ptrdiff_t> (length), 1.0f);

    // What only the voices read moves its clocks on alone while none sounds.
    if (! voicesSound)
    {
        advancePhase (lfoPhase, lfoIncrement, static_cast<int64_t> (length), nullptr, lfoRun);
        return;
    }

    // The vibrato's phase at each sample, then its sines four at a time.
    std::array<double, chunkSize + 4> phases;
    advancePhase (lfoPhase, lfoIncrement, static_cast<int64_t> (length), phases.data(), lfoRun);
    std::fill (phases.begin() + static_cast<std::ptrdiff_t> (length), phases.end(), lfoPhase);

    for (size_t n = 0; n < length; n += 4)
    {
        const DoubleLanes<4> phase { { phases[n], phases[n + 1] }, { phases[n + 2], phases[n + 3] } };
        const FloatLanes<4> lfo = tableSine<true, 4> (sineTable.data(), phase);
        std::memcpy (chunk.lfo.data() + n, &lfo, std::min<size_t> (4, length - n) * sizeof (float));
    }

    for (size_t n = 0; n < length; ++n)
    {
        const auto shape = velvetShape (chunk.lfo[n], chunk.colour[n]);
        chunk.pulseWidth[n] = shape.pulseWidth;
        chunk.pulseMean[n] = shape.pulseMean;
        chunk.sawShare[n] = shape.sawShare;
        chunk.pulseShare[n] = shape.pulseShare;
    }
}

void Synth::writeChunkOutput (float* left, float* right, bool mono)
{
    const auto length = static_cast<size_t> (chunk.length);
    std::array<std::array<float, chunkSize + 4>, 2> out;

    // The effects' output comes through the DC blocker already (processEffects with highPass).
    for (size_t n = 0; n < length; ++n)
    {
        out[0][n] = chunk.mixLeft[n] * chunk.gain[n];
        out[1][n] = chunk.mixRight[n] * chunk.gain[n];
    }

    IntLanes<4> audible {};
    for (auto& samples : out)
    {
        // Past the chunk's end, zeros: quiet, and unused.
        std::fill (samples.begin() + static_cast<std::ptrdiff_t> (length), samples.begin() + static_cast<std::ptrdiff_t> (length) + 4, 0.0f);

        // The limiter bends only loud samples; most blocks have none.
        for (size_t n = 0; n < length; n += 4)
        {
            FloatLanes<4> block;
            std::memcpy (&block, samples.data() + n, sizeof block);
            const auto quiet = absOf (block) <= 0.78f;
            // Judged before the limiter, which keeps quiet samples, loud ones loud, and silences
            // what is not finite.
            audible |= absOf (block) >= inaudibleLevel;
            if (anyLane (~quiet))
                for (size_t lane = 0; lane < 4; ++lane)
                    if (quiet[lane] == 0)
                        samples[n + lane] = softLimit (block[lane]);
        }
    }

    quietOutputRun = anyLane (audible) ? 0 : quietOutputRun + length;

    if (mono)
    {
        for (size_t n = 0; n < length; ++n)
            left[n] += (out[0][n] + out[1][n]) * 0.5f;
    }
    else
    {
        for (size_t n = 0; n < length; ++n)
        {
            left[n] += out[0][n];
            right[n] += out[1][n];
        }
    }
}

bool Synth::render (float* left, float* right, int startSample, int numSamples, const SoundSettings& settings)
{
    if (numSamples < 1 || startSample < 0 || left == nullptr || right == nullptr || ! prepared)
        return false;

    const Targets targets = readTargets (settings);
    const EnvelopeFactors& factors = targets.factors;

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

    const bool mono = left == right;
    const paths::Path* const widest = shortcuts.wideVectors && shortcuts.widestVectors ? paths::avx512() : nullptr;
    const paths::Path* const wide = shortcuts.wideVectors ? paths::avx2() : nullptr;
    const paths::Path& path = widest != nullptr ? *widest : wide != nullptr ? *wide : paths::baseline();

    for (int chunkStart = startSample; chunkStart < startSample + numSamples; chunkStart += chunk.length)
    {
        // The delay time glides from where it is towards its target, no further.
        const float longestDelayTime = std::max (smoothDelayTime, targets.delayTime);
        bool silence = silentWithDelayTime (longestDelayTime);
        if (! silence && shortcuts.endInaudibleTails && tailInaudible (longestDelayTime))
        {
            endTail();
            silence = silentWithDelayTime (longestDelayTime);
        }

        if (shortcuts.skipSilence && silence)
        {
            // Rendering on would only add zeros.
            passSilence (startSample + numSamples - chunkStart, targets);
            return chunkStart > startSample;
        }

        // Once no voice sounds, only the effects' tails run, and whether they can end is asked at
        // shorter intervals.
        const bool voicesSound = std::any_of (voices.begin(), voices.end(), [] (const Voice& voice) { return voice.active; });
        chunk.length = std::min (voicesSound ? chunkSize : tailChunkSize, startSample + numSamples - chunkStart);
        fillChunkSettings (targets, voicesSound);

        // Chord voices and bass voices in groups of their own, each in pool order.
        chunk.voiceLength.fill (0);
        std::array<VoiceGroup, 2> groups;
        const auto renderGroup = [this, &path, &factors, &groups] (bool bass) {
            auto& group = groups[bass ? 1 : 0];
            const auto& loop = path.loopFor (group.count);
            (bass ? loop.bass : loop.chord) (*this, chunk, group, factors);
            group.count = 0;
        };

        for (int v = 0; v < numVoices; ++v)
        {
            const auto& voice = voices[static_cast<size_t> (v)];
            if (! voice.active)
                continue;

            auto& group = groups[voice.bass ? 1 : 0];
            group.indices[static_cast<size_t> (group.count++)] = v;
            if (group.count == path.widestLanes())
                renderGroup (voice.bass);
        }

        for (bool bass : { false, true })
            if (groups[bass ? 1 : 0].count > 0)
                renderGroup (bass);

        path.mixVoices (chunk);

        path.processEffects (*this, chunk, writtenPeaks, true);

        writeChunkOutput (left + chunkStart, right + chunkStart, mono);
        countRuns (chunk.length);
    }

    return true;
}

} // namespace nuvel
