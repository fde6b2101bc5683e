// Render saves work where it provably changes nothing: once everything is silent it only moves
// its clocks on, and where the processor has AVX2 or AVX-512 it renders eight or sixteen voices
// side by side instead of four. Each scenario here is rendered with and without a shortcut and compared bit for bit.

#include "engine/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{

using nuvel::SoundSettings;
using nuvel::Synth;

constexpr double sampleRate = 16000.0;

// The loudest value a synth's last `samples` samples left where a tail lives: written into an
// effect buffer, or held by an effect or output filter.
float loudestTail (const Synth& synth, int samples)
{
    float loudest = 0.0f;
    const auto scan = [&loudest, samples] (const std::vector<float>& buffer, size_t position) {
        const size_t size = buffer.size();
        for (size_t back = 1; back <= std::min (size, static_cast<size_t> (samples)); ++back)
            loudest = std::max (loudest, std::abs (buffer[(position + size - back) % size]));
    };
    for (const auto* buffer : { &synth.chorusLeft, &synth.chorusRight })
        scan (*buffer, static_cast<size_t> (synth.chorusWrite));
    for (const auto* buffer : { &synth.delayLeft, &synth.delayRight })
        scan (*buffer, static_cast<size_t> (synth.delayWrite));
    for (const auto* line : { &synth.diffuserLeft1, &synth.diffuserLeft2, &synth.diffuserRight1, &synth.diffuserRight2 })
        scan (line->buffer, line->index);
    for (const auto& line : synth.reverbLines)
        scan (line.buffer, line.index);

    for (const auto* states : { &synth.delayLowpass, &synth.delayDcTrack, &synth.dcInput, &synth.dcOutput })
        for (float state : *states)
            loudest = std::max (loudest, std::abs (state));
    for (float state : synth.reverbDamping)
        loudest = std::max (loudest, std::abs (state));
    return loudest;
}

// Two synths in the same state, one taking a shortcut and the other not, rendered side by side
// in stretches of uneven lengths.
class Twins
{
public:
    explicit Twins (bool Synth::Shortcuts::*turnedOff, bool monoOutput = false) : mono (monoOutput)
    {
        shortcut->prepare (sampleRate, 256);
        *plain = *shortcut;
        plain->shortcuts.*turnedOff = false;
    }

    void noteOn (int note, float velocity, bool bass)
    {
        shortcut->noteOn (note, velocity, bass);
        plain->noteOn (note, velocity, bass);
        silentFrom = -1;
    }

    void allNotesOff()
    {
        shortcut->allNotesOff (false);
        plain->allNotesOff (false);
    }

    // Renders in stretches of 1 to 300 samples; returns true once the shortcut's synth is silent.
    bool render (double seconds, const SoundSettings& settings)
    {
        for (int done = 0, total = static_cast<int> (seconds * sampleRate); done < total;)
        {
            const int length = std::min (1 + (stretch++ * 97) % 300, total - done);
            std::vector<float> fastLeft (static_cast<size_t> (length), 0.0f), fastRight (fastLeft), plainLeft (fastLeft), plainRight (fastLeft);
            shortcut->render (fastLeft.data(), mono ? fastLeft.data() : fastRight.data(), 0, length, settings);
            plain->render (plainLeft.data(), mono ? plainLeft.data() : plainRight.data(), 0, length, settings);
            matches = matches && sameBits (fastLeft, plainLeft) && sameBits (fastRight, plainRight);

            float loudest = loudestTail (*plain, length);
            for (size_t i = 0; i < fastLeft.size(); ++i)
            {
                largestDifference = std::max ({ largestDifference, std::abs (fastLeft[i] - plainLeft[i]), std::abs (fastRight[i] - plainRight[i]) });
                loudest = std::max ({ loudest, std::abs (plainLeft[i]), std::abs (plainRight[i]) });
            }

            done += length;
            rendered += length;
            if (loudest >= Synth::inaudibleLevel)
                lastAudible = rendered;
            if (silentFrom < 0 && shortcut->silent())
                silentFrom = rendered;
        }

        return shortcut->silent();
    }

    static bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
    {
        return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
    }

    std::unique_ptr<Synth> shortcut = std::make_unique<Synth>(), plain = std::make_unique<Synth>();
    bool matches = true;
    float largestDifference = 0.0f;

    // In samples rendered: the last stretch in which the plain synth's output, a value written into
    // its effects or an effect state reached the inaudible level, and the first stretch after the
    // latest note after which the shortcut's synth was silent.
    int64_t rendered = 0, lastAudible = -1, silentFrom = -1;

private:
    bool mono;
    int stretch = 0;
};

SoundSettings quickTails()
{
    SoundSettings settings;
    settings.release = 0.2f;
    settings.delay = 0.5f;
    settings.reverb = 0.5f;
    settings.tempo = 300.0;
    return settings;
}

TEST (SynthShortcuts, SkippingSilenceChangesNothing)
{
    const struct Case
    {
        const char* name;
        std::function<void (SoundSettings&)> change; // made while silent
        double silenceAfterChange;
    } cases[] = {
        { "no change", [] (SoundSettings&) {}, 0.5 },
        { "effect levels raised", [] (SoundSettings& s) { s.chorus = 1.0f; s.delay = 1.0f; s.reverb = 1.0f; }, 0.5 },
        { "tempo lowered, the delay time gliding", [] (SoundSettings& s) { s.tempo = 47.0; }, 0.5 },
        { "engine changed, the cross-fade over before the note", [] (SoundSettings& s) { s.engine = 2; }, 0.5 },
        { "engine changed, the note within the cross-fade", [] (SoundSettings& s) { s.engine = 1; }, 0.01 },
        { "tone, colour, bass level and volume", [] (SoundSettings& s) { s.tone = 0.9f; s.colour = 0.1f; s.bassLevel = 1.0f; s.volume = 0.0f; }, 0.05 },
        { "note right after the change", [] (SoundSettings& s) { s.reverb = 0.0f; s.tempo = 200.0; }, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Twins twins (&Synth::Shortcuts::skipSilence);
        SoundSettings settings = quickTails();

        for (int note : { 60, 64, 67, 71 })
            twins.noteOn (note, 0.8f, false);
        twins.noteOn (36, 0.8f, true);
        twins.render (0.3, settings);
        twins.allNotesOff();

        // Every tail and buffer down to exact zero, then some more.
        bool silent = false;
        for (int second = 0; second < 120 && ! silent; ++second)
            silent = twins.render (1.0, settings);
        ASSERT_TRUE (silent);
        twins.render (1.3, settings);

        c.change (settings);
        twins.render (c.silenceAfterChange, settings);
        twins.noteOn (62, 1.0f, false);
        twins.noteOn (38, 1.0f, true);
        twins.render (0.2, settings);
        twins.noteOn (62, 0.0f, false);
        twins.render (1.0, settings);

        EXPECT_TRUE (twins.matches);
        const Synth& a = *twins.shortcut;
        const Synth& b = *twins.plain;
        EXPECT_EQ (a.lfoPhase, b.lfoPhase);
        EXPECT_EQ (a.chorusPhase, b.chorusPhase);
        EXPECT_EQ (a.chorusWrite, b.chorusWrite);
        EXPECT_EQ (a.delayWrite, b.delayWrite);
        for (size_t i = 0; i < Synth::numReverbLines; ++i)
            EXPECT_EQ (a.reverbLines[i].index, b.reverbLines[i].index) << "line " << i;
        EXPECT_EQ (a.diffuserRight2.index, b.diffuserRight2.index);
        EXPECT_EQ (a.smoothDelayTime, b.smoothDelayTime);
        EXPECT_EQ (a.smoothGain, b.smoothGain);
        EXPECT_EQ (a.crossfade, b.crossfade);
    }
}

TEST (SynthShortcuts, ASilenceOfAnyLengthMovesTheSlowOscillatorsExactlyAsSampleBySample)
{
    // Long stretches of silence cross many binades of the phases and wrap them several times;
    // the starting phases sit on and beside edges where the rounding of a step changes.
    const struct { double sampleRate, lfoPhase, chorusPhase; } cases[] = {
        { 8000.0, 0.0, 0.0 },
        { 44100.0, 0.49999999999999994, 0.9999999999999999 },
        { 48000.0, 0.25, 1.0e-300 },
        { 96000.0, 0.9999996, 0.125 },
    };
    const int lengths[] { 1, 128, 4096, 37, 65536, 3 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        auto skipping = std::make_unique<Synth>();
        skipping->prepare (c.sampleRate, 256);
        auto plain = std::make_unique<Synth> (*skipping);
        plain->shortcuts.skipSilence = false;
        for (auto* synth : { skipping.get(), plain.get() })
        {
            synth->lfoPhase = c.lfoPhase;
            synth->chorusPhase = c.chorusPhase;
        }

        std::vector<float> left (65536), right (65536);
        const SoundSettings settings;
        for (int done = 0, stretch = 0; done < static_cast<int> (12.0 * c.sampleRate); ++stretch)
        {
            const int length = lengths[stretch % std::size (lengths)];
            skipping->render (left.data(), right.data(), 0, length, settings);
            plain->render (left.data(), right.data(), 0, length, settings);
            done += length;
            ASSERT_EQ (skipping->lfoPhase, plain->lfoPhase) << "after " << done << " samples";
            ASSERT_EQ (skipping->chorusPhase, plain->chorusPhase) << "after " << done << " samples";
        }
        EXPECT_TRUE (skipping->silent());
    }
}

TEST (SynthShortcuts, AnInaudibleTailEndsWithinASecondOrABeatAndNoSampleMovesByTheInaudibleLevel)
{
    const struct Case
    {
        const char* name;
        bool mono;
        std::function<void (SoundSettings&)> sound;
        std::function<void (SoundSettings&)> later; // changed once the tail has ended
    } cases[] = {
        { "the instrument's default sound at 120 BPM", false,
          [] (SoundSettings& s) { s.chorus = 0.32f; s.delay = 0.12f; s.reverb = 0.3f; s.volume = -9.0f; s.release = 1.6f; },
          [] (SoundSettings&) {} },
        { "30 BPM, every effect and the volume up", false,
          [] (SoundSettings& s) { s.tempo = 30.0; s.chorus = 1.0f; s.delay = 1.0f; s.reverb = 1.0f; s.volume = 6.0f; },
          [] (SoundSettings& s) { s.reverb = 0.2f; } },
        { "only the delay, then 30 BPM at once: its taps reach back past what was cleared", false,
          [] (SoundSettings& s) { s.chorus = 0.0f; s.delay = 0.5f; s.reverb = 0.0f; },
          [] (SoundSettings& s) { s.tempo = 30.0; s.delay = 1.0f; s.volume = 0.0f; } },
        { "mono, 47 BPM, a long release", true,
          [] (SoundSettings& s) { s.tempo = 47.0; s.release = 6.0f; s.delay = 0.5f; },
          [] (SoundSettings& s) { s.engine = 2; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Twins twins (&Synth::Shortcuts::endInaudibleTails, c.mono);
        SoundSettings settings;
        c.sound (settings);

        const auto playChord = [&twins, &settings] {
            for (int note : { 60, 64, 67, 74 })
                twins.noteOn (note, 0.8f, false);
            twins.noteOn (48, 0.8f, true);
            twins.render (0.5, settings);
            twins.allNotesOff();
        };

        playChord();
        for (int second = 0; second < 60 && twins.silentFrom < 0; ++second)
            twins.render (1.0, settings);
        ASSERT_GE (twins.silentFrom, 0) << "the tail never ended";

        // The output must stay quiet for as long as an echo takes to come back: one beat, where
        // that is longer than a second.
        const double wait = std::max (1.0, 60.0 / settings.tempo);
        EXPECT_LE (twins.silentFrom - twins.lastAudible, static_cast<int64_t> (wait * sampleRate))
            << "silent " << static_cast<double> (twins.silentFrom) / sampleRate << " s in, inaudible from "
            << static_cast<double> (twins.lastAudible) / sampleRate << " s";
        EXPECT_FALSE (twins.plain->silent()) << "left alone, the tail would still be running";

        // A change of settings, and what the plain synth still has of its tail.
        c.later (settings);
        twins.render (6.0, settings);
        EXPECT_LT (twins.largestDifference, Synth::inaudibleLevel);

        // A chord over what is left of the plain synth's tail: its loud samples round differently,
        // by a few steps of float resolution; the same bound as between two orders of the same
        // arithmetic in the reference reading.
        twins.largestDifference = 0.0f;
        playChord();
        twins.render (3.0, settings);
        EXPECT_LT (twins.largestDifference, 1.0e-6f);
    }
}

TEST (SynthShortcuts, EightAndSixteenLanesGiveTheSameBitsAsFewer)
{
    if (! Synth::processorHasWideVectors())
        GTEST_SKIP() << "this processor has no AVX2, so render always takes four lanes";

    // Turning off wide vectors takes four lanes instead of the widest the processor has; turning
    // off the widest, eight instead of sixteen.
    std::vector<std::pair<const char*, bool Synth::Shortcuts::*>> narrower { { "against four lanes", &Synth::Shortcuts::wideVectors } };
    if (Synth::processorHasWidestVectors())
        narrower.emplace_back ("sixteen lanes against eight", &Synth::Shortcuts::widestVectors);

    const struct Case
    {
        const char* name;
        int engine;
        bool mono;
        std::vector<int> chord, bass;
        std::function<void (SoundSettings&)> later; // changed while the chord rings
    } cases[] = {
        { "Velvet, a chord and its bass", 0, false, { 48, 55, 60, 64, 67 }, { 36 }, [] (SoundSettings& s) { s.tone = 1.0f; } },
        { "Glass to Reed, nine voices across two groups", 1, false, { 40, 47, 52, 56, 59, 63, 66, 71, 127 }, { 28 }, [] (SoundSettings& s) { s.engine = 2; } },
        { "Reed to Velvet, mono", 2, true, { 60, 61, 62 }, {}, [] (SoundSettings& s) { s.engine = 0; s.colour = 1.0f; } },
        { "every voice busy and stealing", 1, false, {}, {}, [] (SoundSettings& s) { s.engine = 1; s.release = 0.03f; } },
    };

    for (const auto& [lanes, turnedOff] : narrower)
    for (const auto& c : cases)
    {
        SCOPED_TRACE (lanes);
        SCOPED_TRACE (c.name);
        Twins twins (turnedOff, c.mono);
        SoundSettings settings;
        settings.engine = c.engine;
        settings.release = 0.2f;

        std::vector<int> chord = c.chord;
        if (chord.empty())
            for (int note = 20; note < 20 + Synth::numVoices + 6; ++note)
                chord.push_back (note);

        for (int note : chord)
            twins.noteOn (note, 0.3f + 0.01f * static_cast<float> (note % 60), false);
        for (int note : c.bass)
            twins.noteOn (note, 0.9f, true);
        twins.render (0.25, settings);
        c.later (settings);
        twins.noteOn (chord.front(), 1.0f, false); // struck again: a fast release under a new voice
        twins.render (0.1, settings);
        twins.allNotesOff();
        twins.render (0.4, settings);

        EXPECT_TRUE (twins.matches);
        for (size_t v = 0; v < Synth::numVoices; ++v)
        {
            EXPECT_EQ (twins.shortcut->voices[v].active, twins.plain->voices[v].active) << "voice " << v;
            EXPECT_EQ (twins.shortcut->voices[v].phase, twins.plain->voices[v].phase) << "voice " << v;
            EXPECT_EQ (twins.shortcut->voices[v].filterState2, twins.plain->voices[v].filterState2) << "voice " << v;
        }
    }
}

TEST (SynthShortcuts, SilenceNeedsEveryVoiceIdleAndEveryEffectAtExactZero)
{
    auto synth = std::make_unique<Synth>();
    EXPECT_FALSE (synth->silent()) << "nothing to render into before prepare";
    synth->prepare (sampleRate, 256);
    EXPECT_TRUE (synth->silent());

    synth->noteOn (60, 0.5f, false);
    EXPECT_FALSE (synth->silent()) << "a voice sounds";
    synth->allNotesOff (true);
    EXPECT_TRUE (synth->silent()) << "a reset clears every buffer at once";

    // One sample into the effects leaves something in the buffers, which silence must wait for.
    float left = 0.5f, right = 0.0f;
    synth->processEffects (left, right);
    EXPECT_FALSE (synth->silent());

    const SoundSettings settings = quickTails();
    std::vector<float> out (1000);
    for (int i = 0; i < 40 * 16 && ! synth->silent(); ++i)
        synth->render (out.data(), out.data(), 0, 1000, settings);
    EXPECT_TRUE (synth->silent());
    EXPECT_EQ (synth->dcOutput[0], 0.0f);

    // The delay's taps reach one beat back; older values stay until the write position passes them.
    const size_t size = synth->delayLeft.size();
    bool zerosInReach = true;
    for (size_t back = 1; back <= static_cast<size_t> (synth->smoothDelayTime) + 2; ++back)
    {
        const size_t at = (static_cast<size_t> (synth->delayWrite) + size - back) % size;
        zerosInReach = zerosInReach && synth->delayLeft[at] == 0.0f && synth->delayRight[at] == 0.0f;
    }
    EXPECT_TRUE (zerosInReach);
}

} // namespace
