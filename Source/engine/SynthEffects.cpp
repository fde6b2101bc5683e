/*
 * Sizes and clears the buffers behind the chorus, delay and reverb, derives the per-sample
 * coefficients from the sample rate, and puts single samples through the effects. prepare has to
 * run first, since the other methods work on the buffers it allocates; clearEffects empties them
 * at the same sizes. The processing itself goes through the selected path, which advances the
 * write positions and filter states kept in the synth.
 */
#include "engine/SynthPaths.h"

#include <algorithm>
#include <cmath>

namespace nuvel
{

namespace
{
constexpr double twoPi = 6.283185307179586476925;
constexpr double logOneThousandth = -6.90775527898;

// Prime-ish spread of line lengths so the network's echoes do not line up.
constexpr std::array<double, Synth::numReverbLines> reverbLineSeconds { 0.0297, 0.0371, 0.0411, 0.0437,
                                                                        0.0531, 0.0593, 0.0677, 0.0731 };
constexpr double reverbDecaySeconds = 3.0; // -60 dB time of the network

size_t truncatedSize (double seconds, double sampleRate)
{
    return static_cast<size_t> (seconds * sampleRate);
}

void resetLine (Synth::DelayLine& line, size_t size)
{
    // The index wraps modulo the size, so the size must not be zero. At 8000 Hz the shortest
    // diffuser still has 37 samples.
    line.buffer.assign (std::max<size_t> (size, 2), 0.0f);
    line.index = 0;
}

void clearLine (Synth::DelayLine& line)
{
    std::fill (line.buffer.begin(), line.buffer.end(), 0.0f);
    line.index = 0;
}

} // namespace

void Synth::prepare (double newSampleRate, [[maybe_unused]] int blockSize)
{
    // std::clamp would let a NaN through, so anything not finite becomes 44100 first.
    sampleRate = std::isfinite (newSampleRate) ? std::clamp (newSampleRate, 8000.0, 384000.0) : 44100.0;
    inverseSampleRate = 1.0 / sampleRate;

    for (size_t k = 0; k < sineTableSize; ++k)
        sineTable[k] = static_cast<float> (std::sin (static_cast<double> (k) * twoPi * (1.0 / sineTableSize)));
    // One entry past the last step, so an interpolated read never wraps; sin(2 pi) is a tiny negative.
    sineTable[sineTableSize] = static_cast<float> (std::sin (twoPi));

    // The furthest tap reads about 26 ms back at full level (1.23 * 18 ms + 3.9 ms), well inside
    // 65 ms. Both sides need equal sizes because they share one write position, wrapped at the
    // left one's size.
    chorusLeft.assign (truncatedSize (0.065, sampleRate) + 8, 0.0f);
    chorusRight.assign (chorusLeft.size(), 0.0f);
    chorusWrite = 0;
    delayLeft.assign (truncatedSize (3.1, sampleRate) + 8, 0.0f);
    delayRight.assign (delayLeft.size(), 0.0f);
    delayWrite = 0;

    for (size_t i = 0; i < reverbLines.size(); ++i)
    {
        // Odd lengths keep the lines from sharing common factors.
        const auto length = static_cast<size_t> (std::llround (reverbLineSeconds[i] * sampleRate)) | 1u;
        resetLine (reverbLines[i], length);
        // A longer line passes its gain less often, so its gain is lower and all the lines decay
        // at one rate. At 44100 Hz the first line has 1311 samples and a gain of about 0.934.
        reverbFeedback[i] = static_cast<float> (std::exp (static_cast<double> (length) * logOneThousandth
                                                          / (reverbDecaySeconds * sampleRate)));
    }

    resetLine (diffuserLeft1, truncatedSize (0.0047, sampleRate));
    resetLine (diffuserLeft2, truncatedSize (0.0113, sampleRate));
    resetLine (diffuserRight1, truncatedSize (0.0061, sampleRate));
    resetLine (diffuserRight2, truncatedSize (0.0097, sampleRate));
    measureEffectBuffers();

    smoothingCoefficient = static_cast<float> (1.0 - std::exp (-1.0 / (0.025 * sampleRate)));
    lfoIncrement = 0.17 / sampleRate;
    chorusIncrement = 0.29 / sampleRate;
    // The DC blocker's feedback, about 0.999 at 44100 Hz; nearer 1 means a lower cutoff.
    dcCoefficient = static_cast<float> (std::exp (-twoPi * 7.0 / sampleRate));
    pluckDecay = static_cast<float> (std::exp (-1.0 / (0.045 * sampleRate)));
    brightnessDecay = static_cast<float> (std::exp (-1.0 / (0.52 * sampleRate)));
    bodyDecay = static_cast<float> (std::exp (-1.0 / (1.8 * sampleRate)));
    declickDecay = static_cast<float> (std::exp (-1.0 / (0.002 * sampleRate)));
    delayToneCoefficient = static_cast<float> (1.0 - std::exp (-twoPi * 4200.0 / sampleRate));

    allNotesOff (true);
    smoothingReady = false;
    chunkSettled = false;
    prepared = true;
}

void Synth::clearEffects()
{
    std::fill (chorusLeft.begin(), chorusLeft.end(), 0.0f);
    std::fill (chorusRight.begin(), chorusRight.end(), 0.0f);
    chorusWrite = 0;
    std::fill (delayLeft.begin(), delayLeft.end(), 0.0f);
    std::fill (delayRight.begin(), delayRight.end(), 0.0f);
    delayWrite = 0;

    for (auto& line : reverbLines)
        clearLine (line);
    for (auto* line : { &diffuserLeft1, &diffuserLeft2, &diffuserRight1, &diffuserRight2 })
        clearLine (*line);

    writtenPeaks.fill (0);
    // Holds only because the fills above have zeroed every entry: each run spans its whole buffer.
    for (size_t i = 0; i < numEffectBuffers; ++i)
        zeroRuns[i] = quietRuns[i] = effectSizes[i];
    quietOutputRun = 0;

    // These states live outside the buffers and would otherwise leak old sound into the cleared
    // effects.
    reverbDamping.fill (0.0f);
    lfoPhase = 0.0;
    chorusPhase = 0.0;
    delayLowpass.fill (0.0f);
    delayDcTrack.fill (0.0f);
    dcInput.fill (0.0f);
    dcOutput.fill (0.0f);
}

// Works in place through the shared chunk, overwriting its length and first entries. High-passing
// is off, so dcInput and dcOutput stay as they were.
void Synth::processEffects (float& left, float& right)
{
    chunk.length = 1;
    chunk.mixLeft[0] = left;
    chunk.mixRight[0] = right;
    chunk.chorus[0] = smoothChorus;
    chunk.delay[0] = smoothDelay;
    chunk.reverb[0] = smoothReverb;
    chunk.delayTime[0] = smoothDelayTime;
    paths::baseline().processEffects (*this, chunk, writtenPeaks, false);
    countRuns (1);
    left = chunk.mixLeft[0];
    right = chunk.mixRight[0];
}

} // namespace nuvel
