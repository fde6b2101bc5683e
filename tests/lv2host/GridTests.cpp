#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The built LV2 bundles stepping on the grid of an LV2 host that says where in its song it is (by
// the bar and the beat within it) only when its transport changes: chords struck off the grid, a
// new tempo, a relocation and a stop, and the steps from the note-on with the switch off or
// without a position. Nuvel Chords' steps are read from the notes it sends, Nuvel's from where
// its sound begins.
//
// An arpeggio up of eighths without the ninth and the bass, gated at 72 %: at 48 kHz and 120
// beats per minute a quarter note is 24000 frames and an eighth 12000; a step of L frames sounds
// for trunc (0.72 x L).

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

using lv2host::Sent;
constexpr bool noteOn = true, noteOff = false;

class Lv2Grid : public testing::Test
{
protected:
    /** A host of blocks of a size, that plays an arpeggio up of eighths without the ninth and the bass. */
    void loadArpeggio (int samplesPerBlock, bool nuvel = false)
    {
        host = std::make_unique<lv2host::Host> (nuvel ? NUVEL_LV2_BUNDLE : NUVEL_CHORDS_LV2_BUNDLE, nuvel ? NUVEL_LV2_URI : NUVEL_CHORDS_LV2_URI,
                                                sampleRate, samplesPerBlock);
        ASSERT_TRUE (host->isLoaded());
        host->setParameter ("mode", 2.0f);
        host->setParameter ("ninth", 0.0f);
        host->setParameter ("bass", 0.0f);
    }

    /** A MIDI message at a frame of the run, from a block before it. */
    void midiAt (int64_t frame, std::vector<uint8_t> bytes)
    {
        const auto block = host->samplesPerBlock();
        host->runTo (frame - frame % block);
        host->midi ((int) (frame % block), std::move (bytes));
    }

    /** The host's song in 4/4 at a tempo, at a bar and a beat within it, as given at a frame. */
    static lv2host::Position songAt (int64_t frame, int64_t bar, float barBeat, float tempo, bool rolling = true)
    {
        return { rolling, frame, bar, barBeat, 4, 4.0f, tempo };
    }

    std::unique_ptr<lv2host::Host> host;
};
} // namespace

TEST_F (Lv2Grid, ChordsStruckOffTheGridStepOnIt)
{
    loadArpeggio (blockSize);
    host->position (songAt (0, 0, 0.0f, 120.0f));

    // C late, 1000 after quarter note 1: its second step on the next eighth (36000), its first
    // 11000 long. D early, 1000 before 60000, which is less than half a step away: its second on
    // 72000, its first 13000 long. E between, half a step before 96000: on it, its first 6000 long.
    midiAt (25000, { 0x90, 60, 100 });
    midiAt (50000, { 0x80, 60, 0 });
    midiAt (59000, { 0x90, 62, 100 });
    midiAt (80000, { 0x80, 62, 0 });
    midiAt (90000, { 0x90, 64, 100 });
    midiAt (110000, { 0x80, 64, 0 });
    host->runTo (120064);

    EXPECT_EQ (host->notesSent(), (Sent { { 25000, noteOn, 60 }, { 32920, noteOff, 60 }, { 36000, noteOn, 64 }, { 44640, noteOff, 64 },
                                          { 48000, noteOn, 67 }, { 50000, noteOff, 67 },
                                          { 59000, noteOn, 62 }, { 68360, noteOff, 62 }, { 72000, noteOn, 66 }, { 80000, noteOff, 66 },
                                          { 90000, noteOn, 64 }, { 94320, noteOff, 64 }, { 96000, noteOn, 68 }, { 104640, noteOff, 68 },
                                          { 108000, noteOn, 71 }, { 110000, noteOff, 71 } }));
}

TEST_F (Lv2Grid, ANewTempoARelocationAndAStopMoveTheSteps)
{
    // Blocks of 500, so that the host's changes fall where they are said to.
    loadArpeggio (500);
    host->position (songAt (0, 0, 0.0f, 120.0f));
    midiAt (24000, { 0x90, 60, 100 });

    // At frame 42000, quarter note 1.75, the tempo halves: quarter note 2 falls a quarter of 48000
    // frames later, at 54000; the step there lasts to 2.5, 24000 frames, and sounds 17280.
    host->runTo (42000);
    host->position (songAt (42000, 0, 1.75f, 60.0f));

    // At frame 90000 the host loops back to the song's start: a step on quarter note 0 at once,
    // the next on 0.5, 24000 frames on.
    host->runTo (90000);
    host->position (songAt (90000, 0, 0.0f, 60.0f));

    // The stop ends the chord; a chord after it steps from its note-on, at the host's tempo.
    host->runTo (120000);
    host->position (songAt (120000, 0, 0.625f, 60.0f, false));
    midiAt (130000, { 0x90, 62, 100 });
    host->runTo (154500);

    EXPECT_EQ (host->notesSent(), (Sent { { 24000, noteOn, 60 }, { 32640, noteOff, 60 }, { 36000, noteOn, 64 }, { 44640, noteOff, 64 },
                                          { 54000, noteOn, 67 }, { 71280, noteOff, 67 }, { 78000, noteOn, 60 },
                                          { 90000, noteOff, 60 }, { 90000, noteOn, 64 }, { 107280, noteOff, 64 }, { 114000, noteOn, 67 },
                                          { 120000, noteOff, 67 },
                                          { 130000, noteOn, 62 }, { 147280, noteOff, 62 }, { 154000, noteOn, 66 } }));
}

TEST_F (Lv2Grid, WithTheSwitchOffOrWithoutAPositionTheStepsRunFromTheNoteOn)
{
    // C 1000 after quarter note 1: a step every 12000 frames from its note-on.
    for (const auto switchedOff : { true, false })
    {
        loadArpeggio (blockSize);
        auto where = songAt (0, 0, 0.0f, 120.0f);
        if (switchedOff)
            host->setParameter ("gridLock", 0.0f);
        else
            where.hasBarBeat = false;
        host->position (where);

        midiAt (25000, { 0x90, 60, 100 });
        host->runTo (49152);
        EXPECT_EQ (host->notesSent(), (Sent { { 25000, noteOn, 60 }, { 33640, noteOff, 60 }, { 37000, noteOn, 64 }, { 45640, noteOff, 64 },
                                              { 49000, noteOn, 67 } }))
            << (switchedOff ? "the switch off" : "no position");
    }
}

TEST_F (Lv2Grid, NuvelSoundsItsStepsOnTheGrid)
{
    // Short notes with a quick release and no effects: between the steps the sound falls below
    // -120 dB, and each step begins with a sample above -100 dB, at its very sample. C struck 1000
    // after quarter note 1: steps on the eighths from 36000.
    loadArpeggio (blockSize, true);
    for (const auto& [id, value] : { std::pair { "attack", 0.002f }, { "release", 0.02f }, { "gate", 0.1f }, { "chorus", 0.0f },
                                     { "delay", 0.0f }, { "reverb", 0.0f } })
        host->setParameter (id, value);
    host->position (songAt (0, 0, 0.0f, 120.0f));
    midiAt (25000, { 0x90, 60, 100 });

    std::vector<int64_t> onsets;
    auto quietFor = 0;
    while (host->frames() < 62000)
    {
        host->run();
        for (int i = 0; i < blockSize; ++i)
        {
            const auto level = std::abs (host->lastAudio()[0][(size_t) i]);
            if (level > 1.0e-5f && quietFor >= 100)
                onsets.push_back (host->frames() - blockSize + i);
            quietFor = level < 1.0e-6f ? quietFor + 1 : 0;
        }
    }
    EXPECT_EQ (onsets, (std::vector<int64_t> { 25000, 36000, 48000, 60000 }));
}
