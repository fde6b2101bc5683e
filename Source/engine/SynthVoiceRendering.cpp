/*
 * Reports whether the wide vector paths are there to use, and works out one voice's raw waveform
 * at one sample through the waveform code the lanes share.
 */
#include "engine/SynthPaths.h"
#include "engine/SynthWaveforms.h"

namespace nuvel
{

bool Synth::processorHasWideVectors() { return paths::avx2() != nullptr; }
bool Synth::processorHasWidestVectors() { return paths::avx512() != nullptr; }

// Only reads the voice: its phases and envelopes don't advance, and filter, level and pan are left
// out.
float Synth::oscillator (const Voice& voice, int engineIndex, float lfo) const
{
    // Filled by position, so the order must match WaveInput's fields; the third harmonic is a
    // plain bool here, a -1 or 0 mask in lanes.
    const WaveInput<float, double, bool> input { voice.phase, voice.phase2, voice.increment, voice.pluck, voice.brightness, voice.body,
                                                 voice.velocity, modulationLimit (voice.frequency, sampleRate),
                                                 thirdHarmonicFits (voice.frequency, sampleRate) };
    return anyEngineWaveform (*this, engineIndex, input, lfo, smoothColour);
}

} // namespace nuvel
