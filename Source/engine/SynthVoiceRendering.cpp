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
