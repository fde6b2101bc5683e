/*
 * Checks how notes claim, release and steal the synth's pooled voices, and which pitch, gain,
 * random start and pan a new voice gets. The tests send noteOn and allNotesOff, then read the
 * voice fields and generator state directly. No audio is rendered in between, so envelope levels
 * and ages move only where a test writes them, and a released voice stays active. Table-driven
 * tests mostly build a new Synth for each row, so that one row's voices and random draws cannot
 * affect the next.
 */
#include "engine/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using nuvel::Synth;

namespace
{

// One step of the 32-bit xorshift generator with shifts 13, 17 and 5. It has to agree with the
// synth's generator bit for bit, because the tests below compare states as well as values.
uint32_t xorshift (uint32_t x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// The generator state one step earlier: each xorshift stage is undone by folding its shifts.
uint32_t previousState (uint32_t x)
{
    // If y = x ^ (x << s), then x is the xor of y shifted by 0, s, 2s and so on. For shift 13 the
    // terms are 0, 13 and 26. The loop stops before 32, where a shift would be undefined and no
    // bits are left anyway.
    const auto undoLeft = [] (uint32_t y, int shift) { uint32_t r = 0; for (int s = 0; s < 32; s += shift) r ^= y << s; return r; };
    const auto undoRight = [] (uint32_t y, int shift) { uint32_t r = 0; for (int s = 0; s < 32; s += shift) r ^= y >> s; return r; };
    // The stages are undone last first: the shift by 5, then 17, then 13.
    return undoLeft (undoRight (undoLeft (x, 5), 17), 13);
}

class SynthVoices : public ::testing::Test
{
protected:
    // The member initializer below has already created the synth when this body runs. Preparing is
    // required, since an unprepared synth ignores notes.
    SynthVoices() { synth->prepare (44100.0, 512); }

    int countActive() const
    {
        // Counts released voices that are still fading as well as held ones, so tests check gate
        // separately.
        int count = 0;
        for (const auto& voice : synth->voices)
            count += voice.active ? 1 : 0;
        return count;
    }

    std::unique_ptr<Synth> synth = std::make_unique<Synth>();
};

TEST_F (SynthVoices, FirstNoteTakesVoiceZeroWithItsPitchAndVelocityGain)
{
    synth->noteOn (60, 0.8f, false);

    const auto& voice = synth->voices[0];
    EXPECT_TRUE (voice.active);
    EXPECT_TRUE (voice.gate);
    EXPECT_FALSE (voice.bass);
    EXPECT_EQ (voice.note, 60);
    // Equal temperament around A 69 = 440 Hz: 440 * 2^((60 - 69) / 12) = 261.6256.
    EXPECT_NEAR (voice.frequency, 261.6256, 1.0e-4);
    // The increment is in cycles per sample, here about 0.00593.
    EXPECT_DOUBLE_EQ (voice.increment, voice.frequency / 44100.0);
    EXPECT_NEAR (voice.velocity, 0.855388, 1.0e-5); // 0.8 to the power 0.7
    EXPECT_EQ (voice.level, 0.0f);
    EXPECT_EQ (countActive(), 1);
}

TEST_F (SynthVoices, VelocityGainFollowsAPowerLawWithinItsLimits)
{
    // Gain is velocity^0.7, with velocity first limited to 0.001..1. So 4.0 counts as 1, and both
    // tiny values give 0.001^0.7 = 10^-2.1 = 0.0079433. However small, a positive velocity still
    // starts a note.
    const struct { float velocity; float gain; } cases[] = {
        { 1.0f, 1.0f }, { 4.0f, 1.0f }, { 0.5f, 0.61557f }, { 0.0005f, 0.0079433f }, { 1.0e-30f, 0.0079433f },
    };

    for (const auto& c : cases)
    {
        Synth fresh;
        fresh.prepare (44100.0, 512);
        fresh.noteOn (64, c.velocity, false);
        EXPECT_NEAR (fresh.voices[0].velocity, c.gain, 1.0e-5f) << "velocity " << c.velocity;
    }
}

TEST_F (SynthVoices, IncrementIsCappedBelowHalfTheRate)
{
    // Note 127 is about 12544 Hz, or 1.57 cycles per sample at 8 kHz, so it is held at 0.44. Note
    // 100 gives 2637 / 8000 = 0.3296, which passes unchanged within the tolerance.
    const struct { double sampleRate; int note; double increment; } cases[] = {
        { 44100.0, 69, 440.0 / 44100.0 },
        { 8000.0, 127, 0.44 },
        { 8000.0, 100, 0.33 }, // 2637 Hz, under the cap
    };

    for (const auto& c : cases)
    {
        Synth fresh;
        fresh.prepare (c.sampleRate, 512);
        fresh.noteOn (c.note, 1.0f, false);
        EXPECT_NEAR (fresh.voices[0].increment, c.increment, 1.0e-3) << "note " << c.note << " at " << c.sampleRate;
    }
}

TEST_F (SynthVoices, StrikingAHeldNoteAgainFadesTheFirstQuicklyUnderANewVoice)
{
    synth->noteOn (60, 0.8f, false);
    synth->noteOn (60, 0.6f, false);

    // The first voice is still sounding its fade, so the second strike must take voice 1 instead
    // of restarting voice 0.
    EXPECT_TRUE (synth->voices[0].active);
    EXPECT_FALSE (synth->voices[0].gate);
    EXPECT_TRUE (synth->voices[0].fastRelease);

    EXPECT_TRUE (synth->voices[1].gate);
    EXPECT_FALSE (synth->voices[1].fastRelease);
    EXPECT_EQ (synth->voices[1].note, 60);
    EXPECT_EQ (countActive(), 2);
}

TEST_F (SynthVoices, BassAndChordVoicesOfOneNoteAreSeparateNotes)
{
    synth->noteOn (60, 0.8f, false);
    synth->noteOn (60, 0.8f, true);

    ASSERT_EQ (countActive(), 2);
    EXPECT_TRUE (synth->voices[0].gate);
    EXPECT_FALSE (synth->voices[0].fastRelease);
    EXPECT_TRUE (synth->voices[1].bass);

    // Zero velocity acts as a note-off, and it must match the bass flag as well as the note
    // number, or it would release both voices.
    synth->noteOn (60, 0.0f, false);
    EXPECT_FALSE (synth->voices[0].gate);
    EXPECT_TRUE (synth->voices[1].gate);

    // A finite negative velocity is a note-off too. It starts the ordinary release, not the quick
    // fade used for a repeated strike.
    synth->noteOn (60, -1.0f, true);
    EXPECT_FALSE (synth->voices[1].gate);
    EXPECT_FALSE (synth->voices[1].fastRelease);
    EXPECT_TRUE (synth->voices[1].active);
}

TEST_F (SynthVoices, InvalidNoteOnsChangeNothing)
{
    const struct { int note; float velocity; } cases[] = {
        { 128, 0.8f }, { -1, 0.8f }, { 60, std::numeric_limits<float>::quiet_NaN() },
        { 60, std::numeric_limits<float>::infinity() }, { 60, -std::numeric_limits<float>::infinity() },
    };

    synth->noteOn (64, 0.8f, false);
    // A refused note must not draw from the generator, or the random start of every later note
    // would change.
    const uint32_t randomState = synth->randomState;

    for (const auto& c : cases)
    {
        // Minus infinity is refused outright, unlike -1.0, which would release the note.
        synth->noteOn (c.note, c.velocity, false);
        if (! std::isfinite (c.velocity))
            synth->noteOn (64, c.velocity, false); // nor does it release a sounding note
        EXPECT_EQ (countActive(), 1) << "note " << c.note << " velocity " << c.velocity;
        EXPECT_TRUE (synth->voices[0].gate);
        EXPECT_EQ (synth->randomState, randomState);
    }

    Synth unprepared;
    unprepared.noteOn (60, 0.8f, false);
    EXPECT_FALSE (unprepared.voices[0].active);
}

TEST_F (SynthVoices, AllNotesOffWithoutResetReleasesEveryVoice)
{
    for (int note : { 48, 52, 55 })
        synth->noteOn (note, 0.8f, false);
    synth->noteOn (36, 0.8f, true);

    // With false the voices only lose their gate and stay active to fade out, so the count remains
    // three chord voices plus one bass voice.
    synth->allNotesOff (false);

    EXPECT_EQ (countActive(), 4);
    for (const auto& voice : synth->voices)
        EXPECT_FALSE (voice.gate);
}

TEST_F (SynthVoices, RandomStartComesFromTheSeededGeneratorInItsOrder)
{
    // This has to equal the state a prepared synth starts from, since its draws are compared one
    // by one.
    uint32_t state = 1885238433u;
    double u[4];
    // Dividing by 2^32 maps each state to 0..1. The assignment inside the expression leaves state
    // at the fourth draw, which is checked against the synth further down.
    for (double& draw : u)
        draw = (state = xorshift (state)) / 4294967296.0;

    synth->noteOn (64, 0.8f, false);
    const auto& voice = synth->voices[0];

    EXPECT_DOUBLE_EQ (voice.phase, 0.98 * u[0]);
    // The second phase runs 0.03 to 0.20 cycles ahead of the first. The sum stays below 1.18, so
    // subtracting 1 once is enough to wrap it.
    const double phase2 = 0.98 * u[0] + 0.03 + 0.17 * u[1];
    EXPECT_NEAR (voice.phase2, phase2 >= 1.0 ? phase2 - 1.0 : phase2, 1.0e-12);
    EXPECT_FLOAT_EQ (voice.detune, static_cast<float> ((u[2] - 0.5) * 0.0006));
    // 4 is the pitch class of note 64. Subtracting 5.5 spreads the twelve classes evenly about the
    // centre, from -0.1375 to 0.1375, and the fourth draw adds up to 0.06 either way. The square
    // roots keep left² + right² at 1, so loudness does not depend on pan.
    const double pan = (4 - 5.5) * 0.025 + (u[3] - 0.5) * 0.12;
    EXPECT_FLOAT_EQ (voice.panLeft, static_cast<float> (std::sqrt ((1.0 - pan) / 2.0)));
    EXPECT_FLOAT_EQ (voice.panRight, static_cast<float> (std::sqrt ((1.0 + pan) / 2.0)));
    EXPECT_EQ (synth->randomState, state);

    // A bass voice takes a single draw and starts centred and in phase.
    synth->noteOn (40, 0.8f, true);
    const auto& bass = synth->voices[1];
    EXPECT_EQ (synth->randomState, xorshift (state));
    EXPECT_EQ (bass.phase, 0.0);
    EXPECT_EQ (bass.phase2, 0.0);
    EXPECT_EQ (bass.panLeft, 0.70710677f);
    EXPECT_EQ (bass.panRight, 0.70710677f);
}

TEST_F (SynthVoices, PitchClassSetsThePanAroundTheJitter)
{
    // Rewind the generator so that the fourth draw of the next chord note is exactly 0.5.
    uint32_t state = 0x80000000u;
    // A chord note makes four draws, so four steps back puts 0x80000000 / 2^32 = 0.5 on the pan
    // draw and its jitter becomes zero.
    for (int i = 0; i < 4; ++i)
        state = previousState (state);
    ASSERT_EQ (xorshift (xorshift (xorshift (xorshift (state)))), 0x80000000u);
    synth->randomState = state;

    // Pitch class 0 gives (0 - 5.5) * 0.025 = -0.1375, hence left sqrt(1.1375 / 2) and right
    // sqrt(0.8625 / 2).
    synth->noteOn (60, 0.8f, false);

    EXPECT_NEAR (synth->voices[0].panLeft, 0.75416f, 1.0e-5f); // pan -0.1375
    EXPECT_NEAR (synth->voices[0].panRight, 0.65670f, 1.0e-5f);
}

// Fills all 48 voices with held chord notes at level 0.5 and the same age, then lets a case
// change some of them before a 49th note steals one.
TEST_F (SynthVoices, StealingTakesQuietReleasedAndOldVoicesFirst)
{
    // Each row changes the uniform pool and names the index that must be taken. The last two rows
    // bracket the protection of released bass: against a chord voice at 0.43, a bass voice at 0.04
    // is kept and one at 0.02 is taken.
    const struct Case
    {
        const char* name;
        void (*change) (Synth::Voice* voices);
        int stolen;
    } cases[] = {
        { "equals: the first in pool order", [] (Synth::Voice*) {}, 0 },
        { "the oldest of equals", [] (Synth::Voice* v) { v[17].age = 90000; }, 17 },
        { "a released voice before held ones, even when louder", [] (Synth::Voice* v) { v[30].gate = false; v[30].level = 0.9f; }, 30 },
        { "the quietest released voice", [] (Synth::Voice* v) { v[10].gate = v[11].gate = false; v[10].level = 0.3f; v[11].level = 0.2f; }, 11 },
        { "a held voice's level does not count, its age does",
          [] (Synth::Voice* v) { v[40].level = 0.2f; v[41].level = 0.9f; v[41].age = 5000; }, 41 },
        { "a chord note just started, still silent, is not taken",
          [] (Synth::Voice* v) { v[0].level = 0.0f; v[0].age = 0; v[1].level = 0.0f; v[1].age = 0; }, 2 },
        { "a held bass voice goes after every held chord voice", [] (Synth::Voice* v) { v[0].bass = true; v[0].age = 90000; }, 1 },
        { "a released bass voice is protected a little",
          [] (Synth::Voice* v) { v[5].gate = v[6].gate = false; v[5].bass = true; v[5].level = 0.04f; v[6].level = 0.43f; }, 6 },
        { "a clearly quieter released bass voice still goes",
          [] (Synth::Voice* v) { v[5].gate = v[6].gate = false; v[5].bass = true; v[5].level = 0.02f; v[6].level = 0.43f; }, 5 },
    };

    for (const auto& c : cases)
    {
        Synth full;
        full.prepare (44100.0, 512);
        // The notes 30 to 77 are all different and leave out 100, so no strike repeats a held note
        // and sets off its quick fade.
        for (int i = 0; i < Synth::numVoices; ++i)
            full.noteOn (30 + i, 0.8f, false);
        for (auto& voice : full.voices)
        {
            voice.level = 0.5f;
            voice.age = 1000;
        }
        c.change (full.voices.data());
        // Only the expected victim gets an output, set after the row's change. Its 0.3 adds to the
        // 0.05 still fading from an earlier steal, giving 0.35; without the older part the signal
        // would jump. The right side has no earlier offset, so it carries just -0.2.
        full.voices[static_cast<size_t> (c.stolen)].outLeft = 0.3f;
        full.voices[static_cast<size_t> (c.stolen)].declickLeft = 0.05f;
        full.voices[static_cast<size_t> (c.stolen)].outRight = -0.2f;

        full.noteOn (100, 0.8f, false);

        const auto& taken = full.voices[static_cast<size_t> (c.stolen)];
        EXPECT_EQ (taken.note, 100) << c.name;
        EXPECT_TRUE (taken.gate) << c.name;
        // The stolen voice's last output lives on as a fading offset.
        EXPECT_FLOAT_EQ (taken.declickLeft, 0.35f) << c.name;
        EXPECT_FLOAT_EQ (taken.declickRight, -0.2f) << c.name;
    }
}

TEST_F (SynthVoices, AFreeVoiceStartsWithoutAnOffset)
{
    synth->voices[0].outLeft = 0.4f; // left over from an earlier note; the voice is idle
    synth->noteOn (60, 0.8f, false);

    // An idle voice was contributing nothing, so turning its stale 0.4 into an offset would itself
    // cause a click.
    EXPECT_EQ (synth->voices[0].declickLeft, 0.0f);
    EXPECT_EQ (synth->voices[0].outLeft, 0.0f);
}

} // namespace
