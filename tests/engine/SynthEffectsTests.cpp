/*
 * Checks what preparing a synth sets up, how its effects chain treats samples and how a full reset
 * clears it, by reading and writing the synth's own members. Each test starts from a freshly
 * prepared synth, so none depends on another. Two of them set the smoothed levels by hand and call
 * processEffects sample by sample, which leaves out render and its gliding settings and makes
 * exact echo positions predictable. The reset test goes through render instead, so that voices and
 * effects have something to clear.
 */
#include "engine/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using nuvel::SoundSettings;
using nuvel::Synth;

namespace
{

std::unique_ptr<Synth> preparedSynth (double sampleRate)
{
    auto synth = std::make_unique<Synth>();
    synth->prepare (sampleRate, 512);
    return synth;
}

// The comparison is exact: a leftover tail as small as a denormal fails it, and so does NaN. An
// empty buffer passes.
bool allZero (const std::vector<float>& buffer)
{
    return std::all_of (buffer.begin(), buffer.end(), [] (float x) { return x == 0.0f; });
}

float peak (const std::vector<float>& samples, size_t from, size_t to)
{
    float largest = 0.0f;
    for (size_t i = from; i < to; ++i)
        largest = std::max (largest, std::abs (samples[i]));
    return largest;
}

TEST (SynthEffects, PrepareSizesEveryBufferForTheRate)
{
    // The chorus sizes are 0.065 s of samples cut to a whole number plus 8, so 44100 gives 2866 +
    // 8 = 2874. The delay sizes equal 3.1 s plus 8: 136710 + 8 = 136718.
    const struct { double sampleRate; size_t chorus, delay; std::array<size_t, 8> reverb; std::array<size_t, 4> diffusers; } cases[] = {
        { 44100.0, 2874, 136718, { 1311, 1637, 1813, 1927, 2343, 2615, 2987, 3225 }, { 207, 498, 269, 427 } },
        { 48000.0, 3128, 148808, { 1427, 1781, 1973, 2099, 2549, 2847, 3251, 3509 }, { 225, 542, 292, 465 } },
    };

    for (const auto& c : cases)
    {
        auto synth = preparedSynth (c.sampleRate);
        EXPECT_EQ (synth->chorusLeft.size(), c.chorus);
        EXPECT_EQ (synth->chorusRight.size(), c.chorus);
        EXPECT_EQ (synth->delayLeft.size(), c.delay);
        EXPECT_EQ (synth->delayRight.size(), c.delay);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ (synth->reverbLines[i].buffer.size(), c.reverb[i]) << "line " << i << " at " << c.sampleRate;
        EXPECT_EQ (synth->diffuserLeft1.buffer.size(), c.diffusers[0]);
        EXPECT_EQ (synth->diffuserLeft2.buffer.size(), c.diffusers[1]);
        EXPECT_EQ (synth->diffuserRight1.buffer.size(), c.diffusers[2]);
        EXPECT_EQ (synth->diffuserRight2.buffer.size(), c.diffusers[3]);
        EXPECT_TRUE (allZero (synth->delayLeft) && allZero (synth->chorusRight) && allZero (synth->reverbLines[7].buffer));
    }
}

TEST (SynthEffects, ReverbFeedbackTakesEveryLineDown60DecibelsInThreeSeconds)
{
    auto synth = preparedSynth (44100.0);
    const float gains[] = { 0.9338f, 0.9181f, 0.9097f, 0.9043f, 0.8849f, 0.8724f, 0.8556f, 0.8450f };

    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_NEAR (synth->reverbFeedback[i], gains[i], 1.0e-4f) << "line " << i;
        // A sound passes a line once per buffer length, so three seconds hold 132300 / 1311 =
        // about 100.9 trips through the first line. Its gain of 0.9338 raised to that power is
        // 0.001, which is -60 dB. Longer lines make fewer trips and need a lower gain.
        const double trips = 3.0 * 44100.0 / static_cast<double> (synth->reverbLines[i].buffer.size());
        EXPECT_NEAR (std::pow (static_cast<double> (synth->reverbFeedback[i]), trips), 0.001, 1.0e-6) << "line " << i;
    }
}

TEST (SynthEffects, PrepareHoldsTheRateWithinItsRange)
{
    // A rate that is not finite falls back to 44100, while a finite one is clamped to 8000 to
    // 384000, so even -1 gives 8000.
    const struct { double requested, used; } cases[] = {
        { std::numeric_limits<double>::quiet_NaN(), 44100.0 }, { std::numeric_limits<double>::infinity(), 44100.0 },
        { 4000.0, 8000.0 }, { -1.0, 8000.0 }, { 768000.0, 384000.0 }, { 96000.0, 96000.0 },
    };

    for (const auto& c : cases)
    {
        auto synth = preparedSynth (c.requested);
        EXPECT_EQ (synth->sampleRate, c.used) << "requested " << c.requested;
        EXPECT_EQ (synth->inverseSampleRate, 1.0 / c.used);
        EXPECT_EQ (synth->chorusLeft.size(), static_cast<size_t> (0.065 * c.used) + 8);
        EXPECT_TRUE (synth->prepared);
    }
}

TEST (SynthEffects, TableSineInterpolatesAWholeCycleInAnyPhase)
{
    auto synth = preparedSynth (44100.0);

    EXPECT_EQ (synth->sineTable[0], 0.0f);
    EXPECT_EQ (synth->sineTable[1024], 1.0f);
    EXPECT_EQ (synth->sineTable[3072], -1.0f);
    // The table has one entry past the cycle so that the last step can interpolate. In double
    // precision the sine of two pi is a tiny negative number, not zero, and the entry keeps it.
    EXPECT_EQ (synth->sineTable[4096], static_cast<float> (std::sin (2.0 * 3.14159265358979323846)));
    EXPECT_LT (synth->sineTable[4096], 0.0f);

    // The last two phases test the wrap: -1.0e-18 minus its floor rounds to exactly 1.0, which
    // would index one step past the last interval if it were not held back.
    const struct { double phase; float value; } cases[] = {
        { 0.25, 1.0f }, { 1.25, 1.0f }, { -0.75, 1.0f }, { 0.125, 0.70710677f }, { 7.5, 0.0f },
        { 0.5 / 4096.0, 0.5f * synth->sineTable[1] }, { -1.0e-18, 0.0f }, { 0.9999999999999999, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (synth->sine (c.phase), c.value, 2.0e-7f) << "phase " << c.phase;
}

TEST (SynthEffects, EverythingDownPassesTheMixUnchanged)
{
    auto synth = preparedSynth (48000.0);
    synth->smoothChorus = synth->smoothDelay = synth->smoothReverb = 0.0f;
    synth->smoothDelayTime = 24000.0f;

    std::mt19937 random (7);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);

    // 30000 samples outlast both delay taps, at 18000 and 24000, so echoes do come back during the
    // run and must be multiplied away by the zero levels.
    for (int i = 0; i < 30000; ++i)
    {
        const float inLeft = sample (random), inRight = sample (random);
        float left = inLeft, right = inRight;
        synth->processEffects (left, right);
        ASSERT_EQ (left, inLeft) << "sample " << i;
        ASSERT_EQ (right, inRight) << "sample " << i;
    }
}

TEST (SynthEffects, DelayEchoesPingPongOnTheBeat)
{
    // 120 BPM at 48 kHz: a beat is 24000 samples; left taps a dotted eighth, right a quarter.
    auto synth = preparedSynth (48000.0);
    synth->smoothChorus = synth->smoothReverb = 0.0f;
    synth->smoothDelay = 1.0f;
    synth->smoothDelayTime = 24000.0f;

    std::vector<float> left (64000), right (64000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = i == 0 ? 1.0f : 0.0f;
        synth->processEffects (left[i], right[i]);
    }

    EXPECT_EQ (left[0], 1.0f);
    EXPECT_EQ (peak (left, 1, 18000), 0.0f);
    // The low-pass lets through its coefficient's share of the impulse, the DC tracker takes 0.002
    // of that, and the echo level is 0.62.
    EXPECT_NEAR (left[18000], 0.62f * synth->delayToneCoefficient * 0.998f, 1.0e-6f);

    EXPECT_EQ (peak (right, 0, 42000), 0.0f); // 0.75 + 1 beat
    const float secondEcho = peak (right, 42000, 42200);
    EXPECT_GT (secondEcho, 0.0f);

    const float firstEcho = peak (left, 18000, 18200);
    const float thirdEcho = peak (left, 60000, 60200); // 2.5 beats
    EXPECT_GT (thirdEcho, 20.0f * peak (left, 59000, 60000)) << "a new echo, not the first one's tail";

    // Each echo is 0.43 of the one before, and the 4.2 kHz low-pass softens it further.
    EXPECT_LT (secondEcho, 0.43f * firstEcho);
    EXPECT_GT (secondEcho, 0.1f * firstEcho);
    EXPECT_LT (thirdEcho, 0.43f * secondEcho);
}

TEST (SynthEffects, ResetSilencesEveryTailAtOnce)
{
    auto synth = preparedSynth (44100.0);
    SoundSettings settings;
    settings.chorus = settings.delay = settings.reverb = 1.0f;
    for (int note : { 48, 55, 60, 64 })
        synth->noteOn (note, 1.0f, false);
    synth->noteOn (36, 1.0f, true);

    std::vector<float> left (44100), right (44100);
    synth->render (left.data(), right.data(), 0, 44100, settings);
    ASSERT_GT (peak (left, 0, left.size()), 0.01f);

    synth->allNotesOff (true);

    for (const auto& voice : synth->voices)
        EXPECT_FALSE (voice.active);
    EXPECT_TRUE (allZero (synth->delayLeft) && allZero (synth->delayRight) && allZero (synth->chorusLeft));
    EXPECT_TRUE (allZero (synth->reverbLines[3].buffer) && allZero (synth->diffuserRight2.buffer));
    EXPECT_EQ (synth->lfoPhase, 0.0);

    // Rendering adds to what the buffers hold, so the first second of sound has to go before the
    // peaks can show silence.
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    synth->render (left.data(), right.data(), 0, 4410, settings);
    EXPECT_EQ (peak (left, 0, 4410), 0.0f);
    EXPECT_EQ (peak (right, 0, 4410), 0.0f);
}

} // namespace
