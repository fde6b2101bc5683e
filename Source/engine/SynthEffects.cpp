#include "engine/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
constexpr float hadamardScale = 0.35355338f; // 1 / sqrt(8) keeps the mix energy-preserving
constexpr float diffusion = 0.58f;
constexpr float reverbInputGain = 0.24f;
constexpr float reverbDampingFactor = 0.24f;
constexpr float delayFeedback = 0.43f;

size_t truncatedSize (double seconds, double sampleRate)
{
    return static_cast<size_t> (seconds * sampleRate);
}

void resetLine (Synth::DelayLine& line, size_t size)
{
    line.buffer.assign (std::max<size_t> (size, 2), 0.0f);
    line.index = 0;
}

void clearLine (Synth::DelayLine& line)
{
    std::fill (line.buffer.begin(), line.buffer.end(), 0.0f);
    line.index = 0;
}

// Reads a circular buffer at a fractional delay behind the write position, interpolating linearly.
float readFractional (const std::vector<float>& buffer, int write, double delay)
{
    const float* data = buffer.data();
    const size_t size = buffer.size();
    double position = write - std::clamp (delay, 1.0, static_cast<double> (size) - 2.0);
    if (position < 0.0)
        position += static_cast<double> (size);

    auto index = static_cast<size_t> (position);
    // A position a hair below zero can round up to the full size when wrapped.
    if (index >= size)
    {
        index = 0;
        position = 0.0;
    }

    const size_t next = index + 1 == size ? 0 : index + 1;
    return data[index] + (data[next] - data[index]) * static_cast<float> (position - static_cast<double> (index));
}

// Sylvester-ordered Hadamard transform in three butterfly stages (24 additions).
std::array<float, 8> hadamard (const std::array<float, 8>& x)
{
    const float a0 = x[0] + x[1], a1 = x[0] - x[1], a2 = x[2] + x[3], a3 = x[2] - x[3];
    const float a4 = x[4] + x[5], a5 = x[4] - x[5], a6 = x[6] + x[7], a7 = x[6] - x[7];
    const float b0 = a0 + a2, b1 = a1 + a3, b2 = a0 - a2, b3 = a1 - a3;
    const float b4 = a4 + a6, b5 = a5 + a7, b6 = a4 - a6, b7 = a5 - a7;
    return { b0 + b4, b1 + b5, b2 + b6, b3 + b7, b0 - b4, b1 - b5, b2 - b6, b3 - b7 };
}

uint32_t bitsOf (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

float allPass (Synth::DelayLine& line, float input, uint32_t& written)
{
    const float delayed = line.buffer[line.index];
    const float output = delayed - diffusion * input;
    const float stored = Synth::flushDenormal (input + diffusion * output);
    line.buffer[line.index] = stored;
    written |= bitsOf (stored);
    if (++line.index == line.buffer.size())
        line.index = 0;
    return output;
}
} // namespace

void Synth::prepare (double newSampleRate, [[maybe_unused]] int blockSize)
{
    sampleRate = std::isfinite (newSampleRate) ? std::clamp (newSampleRate, 8000.0, 384000.0) : 44100.0;
    inverseSampleRate = 1.0 / sampleRate;

    for (size_t k = 0; k < sineTableSize; ++k)
        sineTable[k] = static_cast<float> (std::sin (static_cast<double> (k) * twoPi * (1.0 / sineTableSize)));
    // One entry past the last step, so an interpolated read never wraps; sin(2 pi) is a tiny negative.
    sineTable[sineTableSize] = static_cast<float> (std::sin (twoPi));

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
        reverbFeedback[i] = static_cast<float> (std::exp (static_cast<double> (length) * logOneThousandth
                                                          / (reverbDecaySeconds * sampleRate)));
    }

    resetLine (diffuserLeft1, truncatedSize (0.0047, sampleRate));
    resetLine (diffuserLeft2, truncatedSize (0.0113, sampleRate));
    resetLine (diffuserRight1, truncatedSize (0.0061, sampleRate));
    resetLine (diffuserRight2, truncatedSize (0.0097, sampleRate));

    smoothingCoefficient = static_cast<float> (1.0 - std::exp (-1.0 / (0.025 * sampleRate)));
    lfoIncrement = 0.17 / sampleRate;
    chorusIncrement = 0.29 / sampleRate;
    dcCoefficient = static_cast<float> (std::exp (-twoPi * 7.0 / sampleRate));
    pluckDecay = static_cast<float> (std::exp (-1.0 / (0.045 * sampleRate)));
    brightnessDecay = static_cast<float> (std::exp (-1.0 / (0.52 * sampleRate)));
    bodyDecay = static_cast<float> (std::exp (-1.0 / (1.8 * sampleRate)));
    declickDecay = static_cast<float> (std::exp (-1.0 / (0.002 * sampleRate)));
    delayToneCoefficient = static_cast<float> (1.0 - std::exp (-twoPi * 4200.0 / sampleRate));

    allNotesOff (true);
    smoothingReady = false;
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

    writtenBits.fill (0);
    const auto sizes = effectBufferSizes();
    std::copy (sizes.begin(), sizes.end(), zeroRuns.begin());

    reverbDamping.fill (0.0f);
    lfoPhase = 0.0;
    chorusPhase = 0.0;
    delayLowpass.fill (0.0f);
    delayDcTrack.fill (0.0f);
    dcInput.fill (0.0f);
    dcOutput.fill (0.0f);
}

std::array<size_t, Synth::numEffectBuffers> Synth::effectBufferSizes() const
{
    std::array<size_t, numEffectBuffers> sizes {};
    sizes[chorusPair] = chorusLeft.size();
    sizes[delayPair] = delayLeft.size();
    sizes[diffuserLeft1Buffer] = diffuserLeft1.buffer.size();
    sizes[diffuserLeft2Buffer] = diffuserLeft2.buffer.size();
    sizes[diffuserRight1Buffer] = diffuserRight1.buffer.size();
    sizes[diffuserRight2Buffer] = diffuserRight2.buffer.size();
    for (size_t i = 0; i < numReverbLines; ++i)
        sizes[firstReverbLine + i] = reverbLines[i].buffer.size();
    return sizes;
}

void Synth::countZeroRuns (int samples)
{
    // A stretch with any value other than +0 written starts the count again after it.
    for (size_t i = 0; i < numEffectBuffers; ++i)
        zeroRuns[i] = writtenBits[i] == 0 ? zeroRuns[i] + static_cast<uint64_t> (samples) : 0;
    writtenBits.fill (0);
}

void Synth::processEffects (float& left, float& right)
{
    processEffectSample (left, right);
    countZeroRuns (1);
}

void Synth::processEffectSample (float& left, float& right)
{
    // Chorus: each side hears mostly its own line and partly the other, with the taps spread in phase.
    const double base = 0.018 * sampleRate;
    const double depth = sampleRate * (0.0014 + 0.0025 * smoothChorus);
    const float tapA = readFractional (chorusLeft, chorusWrite, base + depth * sine (chorusPhase));
    const float tapB = readFractional (chorusRight, chorusWrite, 1.23 * base + depth * sine (chorusPhase + 0.37));
    const float tapC = readFractional (chorusRight, chorusWrite, base + depth * sine (chorusPhase + 0.25));
    const float tapD = readFractional (chorusLeft, chorusWrite, 1.23 * base + depth * sine (chorusPhase + 0.71));

    chorusLeft[static_cast<size_t> (chorusWrite)] = left;
    chorusRight[static_cast<size_t> (chorusWrite)] = right;
    writtenBits[chorusPair] |= bitsOf (left) | bitsOf (right);
    if (++chorusWrite == static_cast<int> (chorusLeft.size()))
        chorusWrite = 0;
    chorusPhase += chorusIncrement;
    if (chorusPhase >= 1.0)
        chorusPhase -= std::floor (chorusPhase);

    const float wetLeft = 0.6f * tapA + 0.4f * tapB;
    const float wetRight = 0.6f * tapC + 0.4f * tapD;
    const float chorusLeftOut = left * (1.0f - 0.22f * smoothChorus) + wetLeft * 0.48f * smoothChorus;
    const float chorusRightOut = right * (1.0f - 0.22f * smoothChorus) + wetRight * 0.48f * smoothChorus;

    // Delay: a dotted eighth on the left, a quarter on the right, fed back crosswise so echoes alternate.
    const float taps[2] = { readFractional (delayLeft, delayWrite, 0.75 * smoothDelayTime),
                            readFractional (delayRight, delayWrite, static_cast<double> (smoothDelayTime)) };
    float returns[2];
    for (size_t c = 0; c < 2; ++c)
    {
        delayLowpass[c] = flushDenormal (delayLowpass[c] + (taps[c] - delayLowpass[c]) * delayToneCoefficient);
        delayDcTrack[c] = flushDenormal (delayDcTrack[c] + (delayLowpass[c] - delayDcTrack[c]) * 0.002f);
        returns[c] = flushDenormal (delayLowpass[c] - delayDcTrack[c]);
    }

    const float delayInLeft = chorusLeftOut + delayFeedback * returns[1];
    const float delayInRight = chorusRightOut + delayFeedback * returns[0];
    delayLeft[static_cast<size_t> (delayWrite)] = delayInLeft;
    delayRight[static_cast<size_t> (delayWrite)] = delayInRight;
    writtenBits[delayPair] |= bitsOf (delayInLeft) | bitsOf (delayInRight);
    if (++delayWrite == static_cast<int> (delayLeft.size()))
        delayWrite = 0;

    const float delayedLeft = chorusLeftOut + 0.62f * smoothDelay * returns[0];
    const float delayedRight = chorusRightOut + 0.62f * smoothDelay * returns[1];

    // Reverb: two all-pass diffusers per side into an eight-line feedback delay network.
    const float inLeft = allPass (diffuserLeft2, allPass (diffuserLeft1, delayedLeft, writtenBits[diffuserLeft1Buffer]),
                                  writtenBits[diffuserLeft2Buffer]);
    const float inRight = allPass (diffuserRight2, allPass (diffuserRight1, delayedRight, writtenBits[diffuserRight1Buffer]),
                                   writtenBits[diffuserRight2Buffer]);

    std::array<float, numReverbLines> damped;
    for (size_t i = 0; i < numReverbLines; ++i)
    {
        const auto& line = reverbLines[i];
        reverbDamping[i] = flushDenormal (reverbDamping[i] + (line.buffer[line.index] - reverbDamping[i]) * reverbDampingFactor);
        damped[i] = reverbDamping[i];
    }

    const std::array<float, numReverbLines> mixed = hadamard (damped);

    for (size_t i = 0; i < numReverbLines; ++i)
    {
        // Lines 0-3 take the left input, 4-7 the right, with alternating signs.
        auto& line = reverbLines[i];
        const float input = (i < numReverbLines / 2 ? inLeft : inRight) * (i % 2 == 0 ? reverbInputGain : -reverbInputGain);
        const float stored = flushDenormal (mixed[i] * hadamardScale * reverbFeedback[i] + input);
        line.buffer[line.index] = stored;
        writtenBits[firstReverbLine + i] |= bitsOf (stored);
        if (++line.index == line.buffer.size())
            line.index = 0;
    }

    const float reverbLeft = (damped[0] + damped[1] - damped[2] + damped[3]) * 0.34f;
    const float reverbRight = (damped[4] - damped[5] + damped[6] + damped[7]) * 0.34f;

    left = delayedLeft + 0.85f * smoothReverb * reverbLeft;
    right = delayedRight + 0.85f * smoothReverb * reverbRight;
}

} // namespace nuvel
