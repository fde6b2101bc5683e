#include "engine/SynthPaths.h"
#include "engine/SynthWaveforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nuvel
{

bool Synth::processorHasWideVectors() { return paths::avx2() != nullptr; }
bool Synth::processorHasWidestVectors() { return paths::avx512() != nullptr; }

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

void Synth::renderBassVoice (int voiceIndex, const EnvelopeFactors& factors)
{
    const auto index = static_cast<size_t> (voiceIndex);
    Voice voice = voices[index];
    std::array<float, chunkSize> level {}, declickLeft {}, declickRight {};
    const int length = trackEnvelope (voice, factors, level.data(), declickLeft.data(), declickRight.data());
    const bool secondHarmonic = 2.0 * voice.frequency < 0.4 * sampleRate;

    // The phases move sample by sample; the sines are then looked up four samples at a time.
    std::array<double, chunkSize + 4> phases;
    for (size_t n = 0; n < static_cast<size_t> (length); ++n)
    {
        phases[n] = voice.phase;
        voice.phase += voice.increment;
        wrapPhase (voice.phase);
        voice.phase2 += voice.increment * (1.0009 + 0.005 * static_cast<double> (chunk.colour[n]));
        wrapPhase (voice.phase2);
        voice.pluck = flushDenormal (voice.pluck * pluckDecay);
        voice.brightness = flushDenormal (voice.brightness * brightnessDecay);
        voice.body = flushDenormal (voice.body * bodyDecay);
        ++voice.age;
    }
    std::fill (phases.begin() + length, phases.end(), voice.phase);

    using Float4 = FloatLanes<4>;
    const auto load = [] (const float* values) { Float4 lanes; std::memcpy (&lanes, values, sizeof lanes); return lanes; };

    for (size_t n = 0; n < static_cast<size_t> (length); n += 4)
    {
        // Bass voices skip the engines and the filter: a pure tone with a little second harmonic.
        const DoubleLanes<4> phase { { phases[n], phases[n + 1] }, { phases[n + 2], phases[n + 3] } };
        const Float4 harmonic = secondHarmonic ? 0.15f * tableSine<true, 4> (sineTable.data(), 2.0 * phase) : Float4 {};
        const Float4 out = (tableSine<true, 4> (sineTable.data(), phase) + harmonic) * 0.34f * load (chunk.bassLevel.data() + n)
                           * load (level.data() + n) * voice.velocity;
        const Float4 left = voice.panLeft * out, right = voice.panRight * out;
        const Float4 sumLeft = left + load (declickLeft.data() + n), sumRight = right + load (declickRight.data() + n);
        std::memcpy (chunk.voiceLeft[index].data() + n, &sumLeft, sizeof sumLeft);
        std::memcpy (chunk.voiceRight[index].data() + n, &sumRight, sizeof sumRight);

        const size_t last = static_cast<size_t> (length) - 1;
        if (last < n + 4)
        {
            voice.outLeft = left[last - n];
            voice.outRight = right[last - n];
        }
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
                FloatLanes<4> sum, part;
                std::memcpy (&sum, mix + n, sizeof sum);
                std::memcpy (&part, voice + n, sizeof part);
                sum += part;
                std::memcpy (mix + n, &sum, sizeof sum);
            }
        }
    }
}

} // namespace nuvel
