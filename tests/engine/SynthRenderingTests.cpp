/*
 * Checks the synth's rendering against numbers worked out by hand: when it may add samples, how
 * settings become gains, times and filter coefficients, how envelopes rise and fall, and that
 * engine changes and stolen voices make no click. The tests mostly prepare a synth, start notes,
 * render a stretch and then read the synth's public state. They lean on the first render taking
 * settings over without a glide, so one sample is enough to read a target. The last test drives
 * the inputs to extreme values through the stress helper and holds the output to the limiter's
 * ceiling.
 */
#include "engine/Synth.h"
#include "engine/StressHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using nuvel::SoundSettings;
using nuvel::Synth;

namespace
{

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

struct Stereo
{
    std::vector<float> left, right;
};

// Renders in blocks as a host would, into cleared buffers.
Stereo render (Synth& synth, int samples, const SoundSettings& settings, int blockSize = 256)
{
    // The vectors start at zero, which matters because the synth adds to what is there.
    Stereo out { std::vector<float> (static_cast<size_t> (samples)), std::vector<float> (static_cast<size_t> (samples)) };
    // Passes the whole buffer with a moving start index, so the offset is exercised too; the last
    // block is shortened to fit.
    for (int start = 0; start < samples; start += blockSize)
        synth.render (out.left.data(), out.right.data(), start, std::min (blockSize, samples - start), settings);
    return out;
}

// The largest jump between neighbouring samples, used as the measure of a click. When from is
// above zero, the jump into the range counts as well. An empty range gives 0.
float largestStep (const std::vector<float>& samples, size_t from, size_t to)
{
    float largest = 0.0f;
    for (size_t i = std::max<size_t> (from, 1); i < to; ++i)
        largest = std::max (largest, std::abs (samples[i] - samples[i - 1]));
    return largest;
}

std::unique_ptr<Synth> preparedSynth (double sampleRate)
{
    auto synth = std::make_unique<Synth>();
    synth->prepare (sampleRate, 256);
    return synth;
}

TEST (SynthRendering, RenderAddsNothingWhenItCannotRun)
{
    // Each row breaks one condition of render and leaves the others in order.
    const struct { const char* name; bool prepare; int start; int count; bool nullLeft; bool nullRight; } cases[] = {
        { "before prepare", false, 0, 64, false, false },
        { "no samples", true, 0, 0, false, false },
        { "negative count", true, 0, -5, false, false },
        { "negative start", true, -1, 64, false, false },
        { "no left buffer", true, 0, 64, true, false },
        { "no right buffer", true, 0, 64, false, true },
    };

    for (const auto& c : cases)
    {
        Synth synth;
        if (c.prepare)
            synth.prepare (44100.0, 256);
        // A note is requested so that the buffers would change if render ran after all.
        synth.noteOn (60, 1.0f, false);

        std::vector<float> left (64, 0.25f), right (64, 0.25f);
        EXPECT_FALSE (synth.render (c.nullLeft ? nullptr : left.data(), c.nullRight ? nullptr : right.data(), c.start, c.count, SoundSettings {}))
            << c.name;

        EXPECT_EQ (left, std::vector<float> (64, 0.25f)) << c.name;
        EXPECT_EQ (right, std::vector<float> (64, 0.25f)) << c.name;
        // Still false because the refusal comes before the settings are taken over; the next valid
        // call can then start without a glide.
        EXPECT_FALSE (synth.smoothingReady) << c.name;
    }
}

TEST (SynthRendering, RenderSaysWhetherItAddedAnything)
{
    // Silent from the start, then a note whose tail ends within a call: that call added its
    // samples before the silence began, and the next adds nothing.
    auto synth = preparedSynth (8000.0);
    SoundSettings settings;
    // A short release and muted echoes and reverb keep the audible tail brief.
    settings.release = 0.01f;
    settings.delay = 0.0f;
    settings.reverb = 0.0f;
    std::vector<float> left (8000), right (8000);
    EXPECT_FALSE (synth->render (left.data(), right.data(), 0, 64, settings)) << "silent";

    synth->noteOn (60, 1.0f, false);
    EXPECT_TRUE (synth->render (left.data(), right.data(), 0, 64, settings)) << "a note sounds";
    synth->allNotesOff (false);

    bool added = true;
    int calls = 0;
    // Each call covers one second at 8000 Hz. The limit of 200 makes a tail that never ends fail
    // the test instead of hanging it.
    for (; added && calls < 200; ++calls)
        added = synth->render (left.data(), right.data(), 0, 8000, settings);
    // The count includes the last call, the one that added nothing, so more than one means that an
    // earlier call still added samples.
    EXPECT_GT (calls, 1) << "the tail takes more than one call to end";
    EXPECT_FALSE (added);
    EXPECT_TRUE (synth->silent());
}

TEST (SynthRendering, AddsIntoTheBuffersAndAveragesThemWhenTheyAreOne)
{
    auto stereo = preparedSynth (44100.0);
    stereo->noteOn (57, 0.9f, false);
    stereo->noteOn (64, 0.9f, false);
    // Copied after the notes start, so both synths hold identical voices.
    auto mono = std::make_unique<Synth> (*stereo);

    std::vector<float> left (300, 0.0f), right (300, 0.0f), shared (300, 0.25f);
    stereo->render (left.data(), right.data(), 0, 300, SoundSettings {});
    mono->render (shared.data(), shared.data(), 0, 300, SoundSettings {});

    // Rules out a pass by comparing silence with silence.
    EXPECT_GT (*std::max_element (left.begin(), left.end()), 0.001f);
    // Exact equality is asked for because both synths do the same arithmetic and differ only in
    // the final mix into the buffer.
    for (size_t i = 0; i < shared.size(); ++i)
        ASSERT_EQ (shared[i], 0.25f + (left[i] + right[i]) * 0.5f) << "sample " << i;
}

TEST (SynthRendering, VolumeSetsTheOutputGainFromMinus60ToPlus6Decibels)
{
    // Volumes outside -60 to +6 dB take the gain of the nearer limit, while NaN and infinity take
    // the default of -6 dB.
    const struct { float volume; float gain; } cases[] = {
        { 0.0f, 1.0f }, { -36.0f, 0.01584893f }, { -60.0f, 0.001f }, { -61.0f, 0.001f }, { -1.0e30f, 0.001f },
        { 6.0f, 1.9952623f }, { 12.0f, 1.9952623f }, { nan, 0.5011872f }, { infinity, 0.5011872f },
    };

    for (const auto& c : cases)
    {
        auto synth = preparedSynth (44100.0);
        SoundSettings settings;
        settings.volume = c.volume;
        // A single sample is enough, since the first render sets smoothGain straight to its
        // target.
        render (*synth, 1, settings);
        // The tolerance scales with the gain, as the expected values span 0.001 to about 2.
        EXPECT_NEAR (synth->smoothGain, c.gain, c.gain * 1.0e-6f) << "volume " << c.volume;
    }
}

TEST (SynthRendering, SettingsAreClampedAndNonFiniteOnesFallBackToTheDefaults)
{
    const struct Case
    {
        const char* name;
        // One function writes the setting and the other picks the value it should reach, so each
        // row is complete in itself.
        std::function<void (SoundSettings&)> set;
        std::function<double (const Synth&)> read;
        double expected;
    } cases[] = {
        { "tone above 1", [] (SoundSettings& s) { s.tone = 2.0f; }, [] (const Synth& s) { return s.smoothTone; }, 1.0 },
        { "colour below 0", [] (SoundSettings& s) { s.colour = -1.0f; }, [] (const Synth& s) { return s.smoothColour; }, 0.0 },
        { "tone NaN", [] (SoundSettings& s) { s.tone = nan; }, [] (const Synth& s) { return s.smoothTone; }, 0.55 },
        { "chorus infinite", [] (SoundSettings& s) { s.chorus = infinity; }, [] (const Synth& s) { return s.smoothChorus; }, 0.35 },
        { "bass level NaN", [] (SoundSettings& s) { s.bassLevel = nan; }, [] (const Synth& s) { return s.smoothBassLevel; }, 0.7 },
        { "engine 7", [] (SoundSettings& s) { s.engine = 7; }, [] (const Synth& s) { return s.engine; }, 2 },
        { "engine -3", [] (SoundSettings& s) { s.engine = -3; }, [] (const Synth& s) { return s.engine; }, 0 },
        // The delay is one beat: tempos hold within 30..300 BPM.
        { "tempo 120", [] (SoundSettings& s) { s.tempo = 120.0; }, [] (const Synth& s) { return s.smoothDelayTime; }, 0.5 * 48000 },
        { "tempo 20", [] (SoundSettings& s) { s.tempo = 20.0; }, [] (const Synth& s) { return s.smoothDelayTime; }, 2.0 * 48000 },
        { "tempo 400", [] (SoundSettings& s) { s.tempo = 400.0; }, [] (const Synth& s) { return s.smoothDelayTime; }, 0.2 * 48000 },
        { "tempo NaN", [] (SoundSettings& s) { s.tempo = std::nan (""); }, [] (const Synth& s) { return s.smoothDelayTime; }, 0.5 * 48000 },
    };

    for (const auto& c : cases)
    {
        auto synth = preparedSynth (48000.0);
        SoundSettings settings;
        c.set (settings);
        render (*synth, 1, settings);
        // Delay times are in samples: 20 BPM is held to 30, so a beat lasts 2 s, or 96000 samples
        // at 48000 Hz.
        EXPECT_NEAR (c.read (*synth), c.expected, 1.0e-3) << c.name;
    }
}

TEST (SynthRendering, AttackRisesExponentiallyTo0999InItsTime)
{
    auto synth = preparedSynth (48000.0);
    SoundSettings settings;
    settings.attack = 0.035f;
    synth->noteOn (60, 0.8f, false);

    // The attack of 0.035 s is 1680 samples at 48000 Hz, so each call renders half of it.
    render (*synth, 840, settings);
    // The distance to full level shrinks to 0.001 over the whole time, so halfway it is
    // sqrt(0.001), about 0.0316, and the level about 0.968.
    EXPECT_NEAR (synth->voices[0].level, 1.0f - std::sqrt (0.001f), 1.0e-4f); // half the time, half the decibels
    render (*synth, 840, settings);
    EXPECT_NEAR (synth->voices[0].level, 0.999f, 2.0e-5f);
}

// The attack lasts 960000 samples, so the first step is about 6.9078 / 960000 = 7.2e-6, under the
// end level of 1e-5. A voice whose end was also checked while its gate is open would vanish at
// once.
TEST (SynthRendering, LongAttackAtAHighRateKeepsTheNoteSounding)
{
    // The first step of a 5 s attack at 192 kHz is below the level at which a released voice ends.
    auto synth = preparedSynth (192000.0);
    SoundSettings settings;
    settings.attack = 5.0f;
    synth->noteOn (60, 0.8f, false);

    render (*synth, 512, settings);

    EXPECT_TRUE (synth->voices[0].active);
    EXPECT_GT (synth->voices[0].level, 0.0f);
}

TEST (SynthRendering, ReleaseFallsSixtyDecibelsInItsTime)
{
    // The release setting is 6 s in all three rows; the bass limit and the fast release have to
    // override it.
    const struct { const char* name; bool bass; bool retrigger; double seconds; } cases[] = {
        { "chord voice", false, false, 6.0 },
        { "bass voice, at most 0.65 s", true, false, 0.65 },
        { "struck-again chord voice, 12 ms", false, true, 0.012 },
    };

    for (const auto& c : cases)
    {
        auto synth = preparedSynth (48000.0);
        SoundSettings settings;
        settings.attack = 0.001f;
        settings.release = 6.0f;
        synth->noteOn (48, 0.8f, c.bass);
        // 100 ms after a 1 ms attack the voice is practically at full level.
        render (*synth, 4800, settings);

        if (c.retrigger)
            synth->noteOn (48, 0.8f, c.bass);
        else
            synth->noteOn (48, 0.0f, c.bass);

        const float start = synth->voices[0].level;
        render (*synth, static_cast<int> (std::lround (c.seconds * 48000.0)), settings);
        // Dividing by the level at release makes the result independent of where the attack had
        // got to.
        EXPECT_NEAR (synth->voices[0].level / start, 0.001f, 2.0e-5f) << c.name;
    }
}

TEST (SynthRendering, ReleasedVoiceBecomesIdleOnceSilent)
{
    auto synth = preparedSynth (48000.0);
    SoundSettings settings;
    settings.release = 0.1f;
    synth->noteOn (48, 0.8f, false);
    render (*synth, 2000, settings);
    synth->noteOn (48, 0.0f, false);

    // 100 dB at 60 dB per 0.1 s takes 8000 samples, so 9000 leaves some margin.
    render (*synth, 9000, settings); // -100 dB after 0.17 s

    EXPECT_FALSE (synth->voices[0].active);
    // An ended voice is reset as a whole, so its note and age are back at their initial values
    // too.
    EXPECT_EQ (synth->voices[0].note, -1);
    EXPECT_EQ (synth->voices[0].age, 0u);
}

TEST (SynthRendering, TimbreEnvelopesDecayWithTheirTimeConstants)
{
    // Pointers to members let one loop read a different envelope for each row.
    const struct { const char* name; float Synth::Voice::*envelope; double seconds; } cases[] = {
        { "pluck", &Synth::Voice::pluck, 0.045 },
        { "brightness", &Synth::Voice::brightness, 0.52 },
        { "body", &Synth::Voice::body, 1.8 },
    };

    for (const auto& c : cases)
    {
        auto synth = preparedSynth (48000.0);
        synth->noteOn (60, 0.8f, false);
        render (*synth, static_cast<int> (std::lround (c.seconds * 48000.0)), SoundSettings {});
        // After one time constant an envelope that started at 1 has fallen to 1/e, about 0.368.
        EXPECT_NEAR (synth->voices[0].*c.envelope, std::exp (-1.0f), 1.0e-3f) << c.name;
    }
}

TEST (SynthRendering, FilterFollowsPitchToneAndColourWithinItsLimits)
{
    // First row: 180 + 15000 x 0.48^3 = 1838.88, times sqrt(440 / 220) = 1.41421, times 0.7 + 0.45
    // + 0.42 = 1.57, gives 4082.89 Hz. Rows with a1 at 0 check only the cutoff and the damping.
    const struct { double sampleRate; int note; float velocity; float brightness; float tone; float colour; float a1, a2, a3, cutoff; } cases[] = {
        { 44100.0, 69, 1.0f, 1.0f, 0.48f, 0.34f, 0.66219f, 0.19823f, 0.05934f, 4082.89f },
        { 44100.0, 0, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 178.73f },
        { 44100.0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 80.0f },     // 180 x sqrt(0.4) x 0.7 is below the floor
        { 8000.0, 120, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 3200.0f },  // held to 0.4 of the rate
    };

    for (const auto& c : cases)
    {
        auto synth = preparedSynth (c.sampleRate);
        SoundSettings settings;
        settings.tone = c.tone;
        settings.colour = c.colour;
        synth->noteOn (c.note, 1.0f, false);
        // Set by hand after the note starts, because a noteOn with velocity 0 would be a release
        // and leave no voice to measure.
        synth->voices[0].velocity = c.velocity;
        synth->voices[0].brightness = c.brightness;
        render (*synth, 1, settings);

        const auto& voice = synth->voices[0];
        // A2 is g x A1, so their ratio gives back g, and the arctangent below turns that into the
        // cutoff in Hz.
        const double g = static_cast<double> (voice.filterA2) / voice.filterA1;
        EXPECT_NEAR (std::atan (g) * c.sampleRate / 3.14159265358979, c.cutoff, 0.05) << "note " << c.note;
        EXPECT_NEAR (voice.filterA1, 1.0 / (1.0 + g * (g + 1.5 - 0.28 * c.colour)), 1.0e-6) << "note " << c.note;
        if (c.a1 > 0.0f)
        {
            EXPECT_NEAR (voice.filterA1, c.a1, 1.0e-5f);
            EXPECT_NEAR (voice.filterA2, c.a2, 1.0e-5f);
            EXPECT_NEAR (voice.filterA3, c.a3, 1.0e-5f);
        }
    }
}

TEST (SynthRendering, FilterCoefficientsAreTheOnesTheLibraryTangentGives)
{
    // Render computes the tangent itself, many voices at once; rounded to float its coefficients
    // are those of std::tan, across the pitches, tones, colours and rates, and at the cutoff's limits.
    int compared = 0;
    for (double sampleRate : { 8000.0, 44100.0, 48000.0, 96000.0, 384000.0 })
    {
        for (float tone : { 0.0f, 0.13f, 0.48f, 0.71f, 1.0f })
        {
            for (float colour : { 0.0f, 0.34f, 1.0f })
            {
                auto synth = preparedSynth (sampleRate);
                SoundSettings settings;
                settings.tone = tone;
                settings.colour = colour;
                // 43 notes from 0 to 126, with velocities of 0.2, 0.5 and 0.8.
                for (int note = 0; note < 128; note += 3)
                    synth->noteOn (note, 0.2f + static_cast<float> (note % 9) * 0.1f, false);
                render (*synth, 1, settings);

                for (const auto& voice : synth->voices)
                {
                    if (! voice.active)
                        continue;
                    const double key = std::sqrt (std::clamp (voice.frequency / 220.0, 0.4, 8.0));
                    const double t = tone;
                    // Brightness enters as 1.0, its value at the start of a note, because the
                    // coefficients are computed before its first decay step.
                    const double cutoff = std::clamp ((180.0 + 15000.0 * t * t * t) * key * (0.7 + 0.45 * voice.velocity + 0.42 * 1.0),
                                                      80.0, 0.4 * sampleRate);
                    const double g = std::tan (3.14159265358979323846 * cutoff / sampleRate);
                    // The order of operations is part of the check, as the results are compared
                    // for exact equality after rounding to float.
                    const double a1 = 1.0 / (1.0 + g * (g + (1.5 - 0.28 * colour)));
                    ASSERT_EQ (voice.filterA1, static_cast<float> (a1)) << "note " << voice.note << " at " << sampleRate;
                    ASSERT_EQ (voice.filterA2, static_cast<float> (g * a1)) << "note " << voice.note << " at " << sampleRate;
                    ASSERT_EQ (voice.filterA3, static_cast<float> (g * (g * a1))) << "note " << voice.note << " at " << sampleRate;
                    ++compared;
                }
            }
        }
    }
    // 3225 comparisons. This proves that every note had an active voice and that the loop did not
    // pass by skipping them.
    EXPECT_EQ (compared, 5 * 5 * 3 * 43);
}

TEST (SynthRendering, SoftLimiterBendsAbove078AndNeverPasses098)
{
    // For an input of 2, 5 x (2 - 0.78) = 6.1 goes into the tanh, and for 0.8 it is 0.1. Huge
    // values settle at 0.98, while NaN and infinity give 0.
    const struct { float in, out; } cases[] = {
        { -0.5f, -0.5f }, { 0.78f, 0.78f }, { 0.0f, 0.0f },
        { 2.0f, 0.78f + 0.2f * std::tanh (6.1f) }, { -2.0f, -(0.78f + 0.2f * std::tanh (6.1f)) },
        { 0.8f, 0.78f + 0.2f * std::tanh (0.1f) }, { 1.0e30f, 0.98f }, { nan, 0.0f }, { -infinity, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (Synth::softLimit (c.in), c.out, 1.0e-6f) << "input " << c.in;

    // Slope 1 where the curve joins the straight line.
    EXPECT_NEAR ((Synth::softLimit (0.7801f) - Synth::softLimit (0.7799f)) / 0.0002f, 1.0f, 1.0e-2f);
}

TEST (SynthRendering, EngineChangeCrossFadesWithoutAJump)
{
    const struct { int from, to; } cases[] = { { 0, 2 }, { 1, 2 }, { 2, 1 } };

    for (const auto& c : cases)
    {
        auto synth = preparedSynth (44100.0);
        SoundSettings settings;
        settings.engine = c.from;
        // An open filter lets through the high partials, where a faulty cross-fade would show
        // most.
        settings.tone = 1.0f;
        for (int note : { 36, 43, 48, 52 })
            synth->noteOn (note, 1.0f, false);

        const auto steady = render (*synth, 22050, settings, 100);
        settings.engine = c.to;
        // 25 ms at 44.1 kHz is 1102.5 samples, so after 1102 the fade is just short of its end and
        // one more sample finishes it.
        const auto change = render (*synth, 1102, settings, 1102);
        EXPECT_LT (synth->crossfade, 1.0f);
        EXPECT_EQ (synth->previousEngine, c.from);
        const auto rest = render (*synth, 1, settings);
        EXPECT_EQ (synth->crossfade, 1.0f); // 25 ms at 44.1 kHz

        // Only the last 0.1 s of the steady sound counts, after the attacks have settled.
        const float steadyStep = largestStep (steady.left, 17640, 22050);
        EXPECT_LE (largestStep (change.left, 0, change.left.size()), steadyStep) << c.from << " to " << c.to;
        // Also covers the step from the last steady sample to the first one after the change,
        // which largestStep does not see.
        EXPECT_LE (std::abs (change.left[0] - steady.left.back()), steadyStep) << c.from << " to " << c.to;
    }
}

TEST (SynthRendering, StolenVoiceFadesOutInsteadOfClicking)
{
    auto synth = preparedSynth (44100.0);
    SoundSettings settings;
    settings.engine = 2;
    // A dark tone and no effects keep the steady waveform's steps small, so that a click would
    // stand out.
    settings.tone = 0.1f;
    settings.volume = -12.0f;
    const float gain = std::pow (10.0f, -12.0f / 20.0f);
    settings.chorus = settings.delay = settings.reverb = 0.0f;
    // Fills every voice, so the next note has to steal one.
    for (int i = 0; i < Synth::numVoices; ++i)
        synth->noteOn (24 + i, 0.3f, false);

    const auto steady = render (*synth, 44100, settings);
    const float steadyStep = largestStep (steady.left, 22050, 44100);
    ASSERT_LT (*std::max_element (steady.left.begin() + 22050, steady.left.end()), 0.78f) << "the limiter would hide a click";

    // Steal voice 0 (all equal, it is the first) while its output is near its peak.
    float peak = 0.0f;
    // Note 24 is about 32.7 Hz, a period of some 1350 samples, so 2000 samples contain a full
    // cycle and its peak. outLeft is the voice's output before the gain.
    for (int i = 0; i < 2000; ++i)
    {
        peak = std::max (peak, std::abs (synth->voices[0].outLeft));
        render (*synth, 1, settings);
    }
    std::vector<float> before;
    while (std::abs (synth->voices[0].outLeft) < 0.9f * peak)
        before.push_back (render (*synth, 1, settings).left[0]);
    // Makes sure that dropping this voice at once would jump by more than twice the steady step;
    // otherwise the test could pass without any fade.
    ASSERT_GT (std::abs (synth->voices[0].outLeft) * gain, 2.0f * steadyStep) << "a cut here would be a click";

    synth->noteOn (100, 1.0f, false);
    ASSERT_EQ (synth->voices[0].note, 100);
    const auto after = render (*synth, 441, settings);

    // First the seam between the last sample before the steal and the first after it, then the
    // following 10 ms.
    EXPECT_LE (std::abs (after.left[0] - before.back()), steadyStep);
    EXPECT_LE (largestStep (after.left, 0, after.left.size()), steadyStep);
}

TEST (SynthRendering, OutputStaysFiniteAndBoundedWithAnySettings)
{
    // The values serve as input numbers for the stress helper, so inputCount must stay last; the
    // helper tries 0 to 12 and then relies on allInputs for the combined run.
    enum Input { engine, attack, release, tone, colour, chorus, delay, reverb, bassLevel, volume, tempo, velocity, sampleRate, inputCount };

    const auto drive = [] (int input, float value) {
        // True for the input under test, and for each input when all are driven together.
        const auto applies = [input] (Input which) { return input == stress::allInputs || input == which; };

        SoundSettings settings;
        // Full gain, delay and reverb as the ordinary values push the output hardest against the
        // limiter.
        settings.volume = 6.0f;
        settings.delay = settings.reverb = 1.0f;
        if (applies (engine))
            settings.engine = std::isfinite (value) ? static_cast<int> (std::clamp (value, -1.0e6f, 1.0e6f)) : std::numeric_limits<int>::min();
        for (auto [which, field] : { std::pair { attack, &SoundSettings::attack }, { release, &SoundSettings::release }, { tone, &SoundSettings::tone },
                                     { colour, &SoundSettings::colour }, { chorus, &SoundSettings::chorus }, { delay, &SoundSettings::delay },
                                     { reverb, &SoundSettings::reverb }, { bassLevel, &SoundSettings::bassLevel }, { volume, &SoundSettings::volume } })
            if (applies (which))
                settings.*field = value;
        if (applies (tempo))
            settings.tempo = value;

        auto synth = std::make_unique<Synth>();
        // The rate itself may be NaN, infinite, zero or negative here, so prepare has to cope with
        // it as well.
        synth->prepare (applies (sampleRate) ? static_cast<double> (value) : 44100.0, 256);
        const float noteVelocity = applies (velocity) ? value : 1.0f;
        for (int note : { 36, 48, 55, 60, 64, 67, 71, 74, 127, 0 })
            synth->noteOn (note, noteVelocity, false);
        synth->noteOn (36, noteVelocity, true);

        auto out = render (*synth, 2048, settings);
        // The second stretch covers the releases, where other envelope factors apply.
        synth->allNotesOff (false);
        const auto tail = render (*synth, 1024, settings);
        // Joins everything into one vector for the helper: left, left tail, right, right tail. A
        // reported sample index of 3072 or more is therefore on the right channel.
        out.left.insert (out.left.end(), tail.left.begin(), tail.left.end());
        out.left.insert (out.left.end(), out.right.begin(), out.right.end());
        out.left.insert (out.left.end(), tail.right.begin(), tail.right.end());
        return out.left;
    };

    // 0.98 is the limiter's ceiling, and it applies directly because the buffers start at zero.
    EXPECT_TRUE (stress::staysFiniteAndBounded (inputCount, 0.98f, drive));
}

} // namespace
