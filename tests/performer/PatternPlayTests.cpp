#include "performer/PatternBuilder.h"
#include "performer/PerformerHarness.h"
#include "performer/HostSong.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

// How the performer plays a pattern over time: a pattern changed while it plays, the switch
// turned on and off under a chord, the step it publishes for the editor, the same notes at every
// block size, and no pattern, tempo or sample rate that can stall its steps.

namespace
{
using nuvel::Pattern;
using nuvel::PatternStep;
using patternBuilder::hit;
using patternBuilder::patternOf;
using patternBuilder::rest;
using patternBuilder::tie;
using performerTests::PlayedNote;
using Played = std::vector<PlayedNote>;

PlayedNote on (int64_t sample, int note) { return { sample, note, false, true }; }
PlayedNote off (int64_t sample, int note) { return { sample, note, false, false }; }

/** A performer playing plain triads (C: 60 64 67) at 48 kHz and 120 beats per minute, by a pattern. */
struct PatternDriver : performerTests::PerformerDriver
{
    PatternDriver (const Pattern& pattern, int samplesPerBlock, double sampleRate = 48000.0) : PerformerDriver (sampleRate, samplesPerBlock)
    {
        settings.extension = -1;
        settings.bass = false;
        settings.sync = false;
        settings.patternOn = true;
        settings.pattern = &pattern;
    }
};
} // namespace

TEST (PatternPlay, APatternChangedWhilePlayingTakesEffectAtTheNextStep)
{
    // Quarter notes, the lowest tone twice; from sample 10000 on, the third tone. The step begun
    // at 0 plays its second repeat (12000) as it began; the next step (24000) is the new one's.
    const auto before = patternOf (Pattern::Rate::quarter, { hit().tones ({ 1 }).ratchet (2) });
    const auto after = patternOf (Pattern::Rate::quarter, { hit().tones ({ 3 }).ratchet (2) });

    PatternDriver driver (before, 500);
    driver.at (10000, [&after] (auto& settings) { settings.pattern = &after; });
    driver.noteOn (0, 60);
    driver.render (36001);

    EXPECT_EQ (driver.sink.played, (Played { on (0, 60), off (6000, 60), on (12000, 60), off (18000, 60), on (24000, 67), off (30000, 67),
                                             on (36000, 67) }));
}

TEST (PatternPlay, TheSwitchRestartsASoundingChordWithItsFirstStepOrItsMode)
{
    const auto pattern = patternOf (Pattern::Rate::sixteenth, { hit().tones ({ 3 }) });

    // An arpeggio up in eighths from 0; the pattern from the block at 30000; the arpeggio again
    // from the block at 40000, at its first note.
    PatternDriver driver (pattern, 1000);
    driver.settings.mode = 2;
    driver.settings.patternOn = false;
    driver.at (30000, [] (auto& settings) { settings.patternOn = true; });
    driver.at (40000, [] (auto& settings) { settings.patternOn = false; });
    driver.noteOn (0, 60);
    driver.render (52001);

    EXPECT_EQ (driver.sink.played, (Played { on (0, 60), off (8640, 60), on (12000, 64), off (20640, 64), on (24000, 67), off (30000, 67),
                                             on (30000, 67), off (33000, 67), on (36000, 67), off (39000, 67), on (40000, 60),
                                             off (48640, 60), on (52000, 64) }));
}

TEST (PatternPlay, TheStepPlayingIsPublishedForTheEditor)
{
    const auto pattern = patternOf (Pattern::Rate::sixteenth, { hit().tones ({ 1 }), rest(), tie() });
    PatternDriver driver (pattern, 1000);
    EXPECT_EQ (driver.performer.patternStep.load(), -1);

    driver.noteOn (0, 60);
    driver.noteOff (20000, 60);
    std::vector<int> steps;
    for (int block = 0; block < 22; ++block)
    {
        driver.render (1000);
        steps.push_back (driver.performer.patternStep.load());
    }

    // Sixteenths of 6000: steps 0, 1, 2, 0 in turn, rests and ties too, then none once the key is up.
    const std::vector<int> expected { 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 0, 0, -1, -1 };
    EXPECT_EQ (steps, expected);

    driver.settings.patternOn = false;
    driver.settings.mode = 2;
    driver.noteOn (22000, 60);
    driver.render (1000);
    EXPECT_EQ (driver.performer.patternStep.load(), -1) << "a mode plays the chord";
}

TEST (PatternPlay, TheSameNotesAtEveryBlockSize)
{
    // At 44.1 kHz, where a sixteenth is 5512.5 samples: swing, strums, ratchets, ties and rests,
    // and chords changing and held while the steps cross the blocks' ends.
    const auto pattern = patternOf (Pattern::Rate::sixteenth, { hit().ratchet (2), tie (0.3f),
                                                                 hit().tones ({ 1, 2, 3, 4 }).ratchet (3).gate (0.9f).strum (PatternStep::Strum::down),
                                                                 rest(), hit().tones ({ 5, 2 }).ratchet (4).gate (1.0f) }, 61);

    Played first;
    for (const auto blockSize : { 1, 3, 64, 500, 4096 })
    {
        PatternDriver driver (pattern, blockSize, 44100.0);
        driver.settings.strum = 9.0f;
        driver.noteOn (777, 60);
        driver.noteOn (30001, 64, 70);
        driver.noteOff (45555, 64);
        driver.controller (50000, 64, 127);
        driver.noteOff (60000, 60);
        driver.render (100000);

        if (first.empty())
            first = driver.sink.played;
        ASSERT_GT (first.size(), 40u);
        EXPECT_EQ (driver.sink.played, first) << "blocks of " << blockSize;
    }
}

TEST (PatternPlay, NoPatternTempoOrSampleRateStallsTheSteps)
{
    const auto rests = patternOf (Pattern::Rate::thirtySecond, { rest(), rest() });
    const auto ties = patternOf (Pattern::Rate::thirtySecond, { tie(), tie() });
    const auto fastest = hit().tones ({ 1, 2, 3 }).ratchet (4).gate (1.0f).strum (PatternStep::Strum::up);
    const auto ratchets = patternOf (Pattern::Rate::thirtySecond, { fastest, fastest }, 75);

    struct Case
    {
        const Pattern* pattern;
        double sampleRate;
        double hostTempo;
        bool hasPosition;
    };
    const Case cases[] { { &rests, 48000.0, 400.0, false }, { &ties, 48000.0, 20.0, true }, { &ratchets, 8000.0, 400.0, false },
                         { &ratchets, 100.0, 400.0, false }, { &ratchets, 100.0, 400.0, true }, { &ratchets, 10.0, 400.0, true },
                         { &rests, 10.0, 400.0, true } };

    for (const auto& c : cases)
    {
        PatternDriver driver (*c.pattern, 1, c.sampleRate);
        driver.settings.sync = true;
        driver.host = performerTests::songOf ({ { 0, 0.0, c.hostTempo, true, c.hasPosition } }, c.sampleRate);
        driver.noteOn (0, 60);

        // Sample by sample: the step playing moves on, and no note starts twice on one sample.
        auto lastStep = driver.performer.patternStep.load();
        auto moves = 0;
        const auto samples = (int64_t) (4 * c.sampleRate) + 64;
        for (int64_t sample = 0; sample < samples; ++sample)
        {
            driver.render (1);
            const auto step = driver.performer.patternStep.load();
            moves += step != lastStep ? 1 : 0;
            lastStep = step;
        }

        std::set<std::pair<int64_t, int>> starts;
        for (const auto& note : driver.sink.chordNotes (true))
            EXPECT_TRUE (starts.insert ({ note.sample, note.note }).second) << note;

        // The steps of four seconds, each of a 32nd at the host's tempo (213 at 400 beats per
        // minute, 10 at 20) however they are rounded; where that is less than a sample, one a sample.
        const auto steps = 4.0 * c.hostTempo / 60.0 / 0.125;
        EXPECT_GE (moves, std::min ((double) samples, steps) - 2.0) << c.sampleRate << " Hz at " << c.hostTempo;
    }
}

TEST (PatternPlay, APatternOutOfEveryRangePlaysWithinThem)
{
    // However a pattern was made, it plays as its nearest sensible self: 32 steps of dotted
    // sixteenths (9000 samples), straight; tones 0 and 255 are the lowest and one far past the
    // keyboard, two octaves up at most (84), at 1 % of the velocity, for half the step, once; a
    // step of no kind rests; the rest of the 32 are the default hits of the whole chord.
    auto garbage = hit().tones ({ 0, 255 }).octave (9).velocity (-4).ratchet (0);
    garbage.step.gate = std::numeric_limits<float>::quiet_NaN();
    garbage.step.strum = (PatternStep::Strum) 7;
    auto pattern = patternOf ((Pattern::Rate) 200, { garbage, rest() }, -5);
    pattern.steps[1].kind = (PatternStep::Kind) 9;
    pattern.length = 999;

    PatternDriver driver (pattern, 64);
    driver.noteOn (0, 60);
    driver.render (1000);
    ASSERT_EQ (driver.sink.held(), (std::vector<int> { 84 }));
    EXPECT_FLOAT_EQ (driver.sink.sounding.at ({ 84, false }).velocity, 1.0f / 127.0f);

    driver.render (22000);
    EXPECT_EQ (driver.sink.played, (Played { on (0, 84), off (4500, 84), on (18000, 60), on (18000, 64), on (18000, 67), off (22500, 60),
                                             off (22500, 64), off (22500, 67) }));
}
