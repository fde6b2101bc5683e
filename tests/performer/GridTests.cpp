/*
 * Checks the grid at three levels: HostGrid, which ties the host's quarter notes to samples and
 * tells what changed; StepGrid, which turns step numbers into quarter notes; and a whole performer
 * that plays to a scripted song. HostGrid has to follow a transport before it can place a point,
 * as that is what anchors a quarter note to a sample. The performer's cases stand in a table, each
 * with its set-up, the sample of its key and the exact list of starts and ends. The last test
 * needs no such list: it plays one song in blocks of many sizes and compares the results with each
 * other.
 */
#include "performer/HostGrid.h"
#include "performer/HostSong.h"
#include "performer/PatternBuilder.h"
#include "performer/PerformerHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

// Steps on the host's grid, to the sample: where a grid point falls, chords struck on, off and
// between grid points, a new tempo, relocations, a stop, and the lock switched off or without a
// position, where the steps run from the note-on as they always did.
//
// At 48 kHz and 120 beats per minute a quarter note is 24000 samples: an eighth 12000, a
// sixteenth 6000. Unless a case says otherwise the host rolls from quarter note 0 at sample 0,
// the chord is C E G (60 64 67) without its bass, played as an arpeggio up in eighths with the
// gate at 72 %; a step of L samples then sounds for trunc (0.72 x L) samples (single precision,
// as the gate always was): 8640 of 12000, 7920 of 11000, 9360 of 13000, 4320 of 6000.

namespace
{
using nuvel::HostGrid;
using nuvel::HostTransport;
using nuvel::Pattern;
using nuvel::StepGrid;
using patternBuilder::hit;
using patternBuilder::patternOf;
using performerTests::PlayedNote;
using performerTests::songOf;
using Played = std::vector<PlayedNote>;

constexpr double sampleRate = 48000.0;
// Values for settings.mode, which is a plain number; they have to stay in step with the
// performer's own numbering.
constexpr int arpUp = 2, strumMode = 1, pulseMode = 5;

// One stretch that rolls without end, so sample s lies at quarter note s / 24000.
const auto fromTheStart = songOf ({ { 0, 0.0, 120.0 } });

PlayedNote on (int64_t sample, int note) { return { sample, note, false, true }; }
PlayedNote off (int64_t sample, int note) { return { sample, note, false, false }; }

// Four eighths numbered by the song's grid: the lowest tone, the second, the third, the lowest
// an octave up.
const Pattern onTheBars = patternOf (Pattern::Rate::eighth, { hit().tones ({ 1 }), hit().tones ({ 2 }), hit().tones ({ 3 }), hit().tones ({ 1 }).octave (1) },
                                     50, Pattern::Start::bar);
// Sixteenths swung at 75 %: on the grid pairs of 12000 samples, the first step 9000, the
// second 3000.
const Pattern swungSixteenths = patternOf (Pattern::Rate::sixteenth, { hit().tones ({ 1 }), hit().tones ({ 2 }) }, 75);
// Eighths, each struck twice.
const Pattern ratchetedEighths = patternOf (Pattern::Rate::eighth, { hit().tones ({ 1 }).ratchet (2) });

// One row of the table. The key is 60 and is never released, so an end in the list comes from the
// gate, a stop, or a step that cuts the last one short. Most lengths are one sample past the last
// expected start: 48001 renders samples 0 to 48000, which takes in a start at 48000 and leaves no
// room for its end.
struct Case
{
    const char* name;
    // Runs before the row's own note-on is queued and before anything is rendered, so it may
    // replace the host, change settings or queue further events.
    std::function<void (performerTests::PerformerDriver&)> setUp;
    int64_t key;
    int64_t length;
    Played played;
};

/** A performer playing plain triads as an arpeggio up in eighths, to the host's song. */
struct TriadsOnTheGrid : performerTests::PerformerDriver
{
    // The extension of -1 leaves the bare triad, and rate 1 stands for eighths. A set-up runs
    // after this constructor and can override any of it.
    explicit TriadsOnTheGrid (int samplesPerBlock) : PerformerDriver (sampleRate, samplesPerBlock)
    {
        settings.extension = -1;
        settings.bass = false;
        settings.mode = arpUp;
        settings.rate = 1;
        host = fromTheStart;
    }
};

// Only the address is kept, so the pattern must outlive the driver; the ones used here are
// constants of the whole program. A pattern takes the place of settings.mode while it is on.
void usePattern (performerTests::PerformerDriver& driver, const Pattern& pattern)
{
    driver.settings.patternOn = true;
    driver.settings.pattern = &pattern;
}

// The lists are compared in order, so where an end and a start share a sample the end comes first,
// as at 42000 after the relocation back. A first step runs to the nearest grid point at least half
// a step away: from 35000 the eighth at 36000 is 1000 off, less than 6000, so the step lasts to
// 48000, 13000 samples, and its gate ends it at 35000 + 9360 = 44360. A relocation forward leaves
// the sounding note its own end, 44640, because the next step only falls at 45000.
const Case cases[] {
    { "struck on a grid point: a step on each eighth from it", [] (auto&) {}, 24000, 48001,
      { on (24000, 60), off (32640, 60), on (36000, 64), off (44640, 64), on (48000, 67) } },
    { "struck late: the first step lasts until the next eighth, 11000 samples", [] (auto&) {}, 25000, 48001,
      { on (25000, 60), off (32920, 60), on (36000, 64), off (44640, 64), on (48000, 67) } },
    { "struck early: the eighth 1000 samples on is less than half a step away, so the next one", [] (auto&) {}, 35000, 60001,
      { on (35000, 60), off (44360, 60), on (48000, 64), off (56640, 64), on (60000, 67) } },
    { "struck between grid points, exactly half a step before one: that one", [] (auto&) {}, 30000, 48001,
      { on (30000, 60), off (34320, 60), on (36000, 64), off (44640, 64), on (48000, 67) } },
    { "a new tempo at sample 42000 (quarter note 1.75), 60 beats per minute: quarter note 2 falls "
      "a quarter of 48000 samples later, at 54000; the step there lasts to 2.5, 24000 samples",
      [] (auto& driver) { driver.host = songOf ({ { 0, 0.0, 120.0 }, { 42000, 1.75, 60.0 } }); }, 24000, 78001,
      { on (24000, 60), off (32640, 60), on (36000, 64), off (44640, 64), on (54000, 67), off (71280, 67), on (78000, 60) } },
    { "relocated forward at sample 42000 to quarter note 8.375: the next step on 8.5, 3000 samples on",
      [] (auto& driver) { driver.host = songOf ({ { 0, 0.0, 120.0 }, { 42000, 8.375, 120.0 } }); }, 24000, 57001,
      { on (24000, 60), off (32640, 60), on (36000, 64), off (44640, 64), on (45000, 67), off (53640, 67), on (57000, 60) } },
    { "relocated back to the song's start at sample 42000: a step on quarter note 0, at once",
      [] (auto& driver) { driver.host = songOf ({ { 0, 0.0, 120.0 }, { 42000, 0.0, 120.0 } }); }, 24000, 54001,
      { on (24000, 60), off (32640, 60), on (36000, 64), off (42000, 64), on (42000, 67), off (50640, 67), on (54000, 60) } },
    { "a stop at sample 42000 ends the chord; a chord after it steps from its note-on",
      [] (auto& driver)
      {
          // The last value is playing: the song stops but still gives its tempo, which the later
          // chord needs for its eighths of 12000 samples.
          driver.host = songOf ({ { 0, 0.0, 120.0 }, { 42000, 1.75, 120.0, false } });
          // Queued before the row's key at 24000, yet played after it: the sample decides, not the
          // order of the calls. 61000 is off the grid on purpose; steps from the note-on reach
          // 73000, where a grid still running would give 72000.
          driver.noteOn (61000, 62);
      },
      24000, 73001,
      { on (24000, 60), off (32640, 60), on (36000, 64), off (42000, 64), on (61000, 62), off (69640, 62), on (73000, 66) } },
    { "the switch off: steps every 12000 samples from the note-on", [] (auto& driver) { driver.settings.gridLock = false; }, 25000, 49001,
      { on (25000, 60), off (33640, 60), on (37000, 64), off (45640, 64), on (49000, 67) } },
    { "a host that gives its tempo but no position: steps from the note-on",
      [] (auto& driver) { driver.host = songOf ({ { 0, 0.0, 120.0, true, false } }); }, 25000, 49001,
      { on (25000, 60), off (33640, 60), on (37000, 64), off (45640, 64), on (49000, 67) } },
    { "a strum is not stepped: 28 ms (1344 samples) a note from the note-on", [] (auto& driver) { driver.settings.mode = strumMode; }, 25000, 40000,
      { on (25000, 60), on (26344, 64), on (27688, 67) } },
    { "a pulse on the grid", [] (auto& driver) { driver.settings.mode = pulseMode; }, 25000, 36001,
      { on (25000, 60), on (25000, 64), on (25000, 67), off (32920, 60), off (32920, 64), off (32920, 67),
        on (36000, 60), on (36000, 64), on (36000, 67) } },
    { "the host starts at sample 30000: the arpeggio playing since 0 takes the grid at once",
      [] (auto& driver) { driver.host = songOf ({ { 0, 0.0, 120.0, false }, { 30000, 0.0, 120.0 } }); }, 0, 42001,
      { on (0, 60), off (8640, 60), on (12000, 64), off (20640, 64), on (24000, 67), off (30000, 67), on (30000, 60),
        off (38640, 60), on (42000, 64) } },
    { "the switch goes on at sample 30000: the next step on the next eighth, quarter note 1.5",
      [] (auto& driver)
      {
          driver.settings.gridLock = false;
          // Until here the steps run from the note-on: 1000, 13000, 25000. The step begun at 25000
          // keeps its end at 33640, but the next one comes at 36000 instead of 37000.
          driver.at (30000, [] (auto& settings) { settings.gridLock = true; });
      },
      1000, 48001,
      { on (1000, 60), off (9640, 60), on (13000, 64), off (21640, 64), on (25000, 67), off (33640, 67), on (36000, 60),
        off (44640, 60), on (48000, 64) } },
    { "a pattern on the bars, struck at quarter note 1.25: first the step of eighth 2 (the third tone), "
      "then eighth 3 (the lowest an octave up), 4 and 5 (steps 1 and 2); each sounds half its step",
      [] (auto& driver) { usePattern (driver, onTheBars); }, 30000, 60001,
      { on (30000, 67), off (33000, 67), on (36000, 72), off (42000, 72), on (48000, 60), off (54000, 60), on (60000, 64) } },
    { "a pattern on the bars follows them with the switch off too",
      [] (auto& driver) { usePattern (driver, onTheBars); driver.settings.gridLock = false; }, 30000, 60001,
      { on (30000, 67), off (33000, 67), on (36000, 72), off (42000, 72), on (48000, 60), off (54000, 60), on (60000, 64) } },
    { "a pattern on the bars without a position starts at its first step, from the note-on",
      [] (auto& driver) { usePattern (driver, onTheBars); driver.host = songOf ({ { 0, 0.0, 120.0, true, false } }); }, 30000, 54001,
      { on (30000, 60), off (36000, 60), on (42000, 64), off (48000, 64), on (54000, 67) } },
    { "swung sixteenths on the grid (points at 0, 9000, 12000, ..., 24000, 33000, 36000, 45000, 48000): "
      "struck at 25000 the second step waits for 33000, at least 3000 on",
      [] (auto& driver) { usePattern (driver, swungSixteenths); }, 25000, 48001,
      { on (25000, 60), off (29000, 60), on (33000, 64), off (34500, 64), on (36000, 60), off (40500, 60), on (45000, 64), off (46500, 64),
        on (48000, 60) } },
    { "a ratchet on the grid: the first step of 11000 samples struck twice, 5500 apart, each for 2750",
      [] (auto& driver) { usePattern (driver, ratchetedEighths); }, 25000, 48001,
      { on (25000, 60), off (27750, 60), on (30500, 60), off (33250, 60), on (36000, 60), off (39000, 60), on (42000, 60), off (45000, 60),
        on (48000, 60) } },
};
} // namespace

// Half samples are the hard case: a quarter note is 22050 samples here, so every odd sixteenth
// falls between two samples.
TEST (HostGrid, APointFallsOnTheNearestSampleAndHalfwayOnTheLaterOne)
{
    // At 44.1 kHz and 120 beats per minute a sixteenth is 5512.5 samples.
    HostGrid grid;
    HostTransport transport;
    transport.playing = transport.hasTempo = transport.hasPosition = true;
    transport.tempo = 120.0;
    transport.quarterNotes = 0.0;
    // Quarter note 0 is tied to sample 1000 rather than 0, so a result that forgot the anchor
    // would show.
    ASSERT_EQ (grid.follow (transport, 44100.0, 1000), HostGrid::Change::started);

    EXPECT_EQ (grid.sampleAt (0.25), 1000 + 5513);
    EXPECT_EQ (grid.sampleAt (0.5), 1000 + 11025);
    EXPECT_EQ (grid.sampleAt (0.75), 1000 + 16538);
    // 0.2 / 22050 quarter notes are a fifth of a sample: 5512.7 goes up to 5513, and 5512.3 below
    // goes down to 5512.
    EXPECT_EQ (grid.sampleAt (0.25 + 0.2 / 22050.0), 1000 + 5513) << "0.7 of a sample on";
    EXPECT_EQ (grid.sampleAt (0.25 - 0.2 / 22050.0), 1000 + 5512) << "0.3 of a sample on";

    // Rolling on block by block, as a host rounds its positions, the points stay where they were.
    for (int block = 1; block <= 400; ++block)
    {
        // Worked out afresh from the block's number, not summed up, so the position carries
        // rounding but no drift. The grid must report no change for it; anchoring anew at such
        // positions could tip a half sample the other way.
        transport.quarterNotes = block * 256 / 22050.0;
        ASSERT_EQ (grid.follow (transport, 44100.0, 1000 + block * 256), HostGrid::Change::none) << block;
    }
    // 40.25 x 22050 = 887512.5, again rounded up to the later sample.
    EXPECT_EQ (grid.sampleAt (40.25), 1000 + 887513);

    // The first sixteenth that falls on sample 1000 + 887513 or later, and one after it.
    const StepGrid sixteenths { 0.25, 0.5 };
    // Index 161 is 161 x 0.25 = quarter note 40.25. A point on the sample asked for counts; one
    // sample later it is past, and the answer is 162.
    EXPECT_EQ (grid.firstPointFrom (sixteenths, 1000 + 887513), 161);
    EXPECT_EQ (grid.firstPointFrom (sixteenths, 1000 + 887514), 162);
}

// Each call to follow is judged against the timeline the calls before it left, so their order
// matters. A quarter note is 24000 samples at first: 1/128 of one is 187.5 samples and passes as a
// nudge, while a further 1/32, 750 samples, is a jump.
TEST (HostGrid, TellsANewTempoAJumpANudgeAStartAndAStop)
{
    HostGrid grid;
    HostTransport transport;
    transport.playing = transport.hasTempo = transport.hasPosition = true;
    transport.tempo = 120.0;

    EXPECT_EQ (grid.follow (transport, 48000.0, 0), HostGrid::Change::started);
    transport.quarterNotes = 0.5;
    EXPECT_EQ (grid.follow (transport, 48000.0, 12000), HostGrid::Change::none);
    transport.quarterNotes = 1.0 + 1.0 / 128.0;
    EXPECT_EQ (grid.follow (transport, 48000.0, 24000), HostGrid::Change::nudged) << "a 128th off is the host's own rounding";
    transport.quarterNotes = 2.0 + 1.0 / 128.0 + 1.0 / 32.0;
    EXPECT_EQ (grid.follow (transport, 48000.0, 48000), HostGrid::Change::jump);
    transport.tempo = 90.0;
    // Half a quarter note is what 12000 samples make at the old tempo, so the position is where
    // the grid expects it and only the tempo is new.
    transport.quarterNotes += 0.5;
    EXPECT_EQ (grid.follow (transport, 48000.0, 60000), HostGrid::Change::tempo);
    // The new tempo counts from this block on: at 90 beats per minute a quarter note is 48000 x 60
    // / 90 = 32000 samples.
    EXPECT_EQ (grid.sampleAt (transport.quarterNotes + 1.0), 60000 + 32000);

    // The transport still says it is playing; losing the position alone stops the grid. The stop
    // is told once, and the next call reports no change.
    transport.hasPosition = false;
    EXPECT_EQ (grid.follow (transport, 48000.0, 70000), HostGrid::Change::stopped);
    EXPECT_FALSE (grid.isRunning());
    EXPECT_EQ (grid.follow (transport, 48000.0, 80000), HostGrid::Change::none);

    // Nothing a host could send makes a timeline of nonsense.
    for (const auto quarterNotes : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e300 })
    {
        // The rest of the transport is valid, so the position alone has to keep the grid from
        // running. 1.0e300 is finite, so a test for infinity or no number would not be enough.
        transport.hasPosition = true;
        transport.quarterNotes = quarterNotes;
        grid.follow (transport, 48000.0, 90000);
        EXPECT_FALSE (grid.isRunning()) << quarterNotes;
    }
}

TEST (StepGrid, SwingMovesEverySecondPointAndCountsFromTheSongsStart)
{
    // Two steps make a pair of 0.5 quarter notes, and the first takes 0.75 of it: the second point
    // of a pair lies 0.375 after the first. Before the song's start the pairs go on the same way,
    // so index -1 belongs to the pair at -0.5 and lies at -0.125.
    const StepGrid swung { 0.25, 0.75 };
    const std::vector<double> positions { -0.5, -0.125, 0.0, 0.375, 0.5, 0.875, 1.0 };
    for (int64_t index = -2; index <= 4; ++index)
        EXPECT_DOUBLE_EQ (swung.position (index), positions[(size_t) (index + 2)]) << index;

    EXPECT_EQ (swung.indexAtOrBefore (0.374), 0);
    EXPECT_EQ (swung.indexAtOrBefore (0.375), 1);
    // Without that tolerance a position 1.0e-13 short of 0.5 would still count as step 1.
    EXPECT_EQ (swung.indexAtOrBefore (0.4999999999999), 2) << "within a billionth is on it";
    // Index -1 lies at -0.125, after -0.2, so the step before it is the answer.
    EXPECT_EQ (swung.indexAtOrBefore (-0.2), -2);
    EXPECT_EQ (swung.indexAtOrAfter (0.376), 2);
    EXPECT_EQ (swung.indexAtOrAfter (0.375), 1);
    EXPECT_EQ (swung.indexAtOrAfter (-0.6), -2);
}

TEST (Grid, EveryCasePlaysToTheSample)
{
    for (const auto& c : cases)
    {
        // A block sees the host and the settings as they are at its first sample, so the block
        // size has to divide the samples at which the cases change them: 30000 is 75 blocks of
        // 400, and 42000 is 105.
        TriadsOnTheGrid driver (400);
        c.setUp (driver);
        driver.noteOn (c.key, 60);
        driver.render (c.length);

        EXPECT_EQ (driver.sink.played, c.played) << c.name;
    }
}

TEST (Grid, TheSameAtEveryBlockSize)
{
    // The cases in which the host rolls on at one tempo, at 48 kHz and at 44.1 kHz, where the
    // eighths fall every 11025 samples and the sixteenths on half samples.
    for (const auto rate : { 48000.0, 44100.0 })
    {
        // The cast gives the list one element type; a bare nullptr beside the addresses would not
        // compile. Null stands for the arpeggio without a pattern.
        for (const auto* pattern : { (const Pattern*) nullptr, &onTheBars, &swungSixteenths, &ratchetedEighths })
        {
            // Filled by the first block size, a single sample, where no event can fall inside a
            // block; the larger sizes must match it.
            Played first;
            for (const auto blockSize : { 1, 7, 256, 400, 1000, 4096 })
            {
                performerTests::PerformerDriver driver (rate, blockSize);
                // Bass and rate are left as the driver has them, unlike in the table's cases.
                driver.settings.extension = -1;
                driver.settings.mode = arpUp;
                driver.host = [rate] (int64_t sample)
                {
                    HostTransport transport;
                    transport.playing = transport.hasTempo = transport.hasPosition = true;
                    transport.tempo = 120.0;
                    // The position depends on the sample alone, at two quarter notes a second, so
                    // each block size sees the same song. It begins at quarter note 3, so the
                    // song's count and the driver's differ from the outset.
                    transport.quarterNotes = 3.0 + (double) sample / rate * 2.0;
                    return transport;
                };
                if (pattern != nullptr)
                    usePattern (driver, *pattern);

                // 25001 and 100003 lie inside a block at each size above 1. Key 60 stays down
                // throughout, so the chord on 65 both begins and ends over a held key.
                driver.noteOn (25001, 60);
                driver.noteOn (61117, 65);
                driver.noteOff (100003, 65);
                driver.render (150000);

                if (first.empty())
                    first = driver.sink.played;
                // Keeps the comparison from passing on silence: had nothing been played, every
                // list would be empty and equal.
                ASSERT_GT (first.size(), 10u);
                EXPECT_EQ (driver.sink.played, first) << rate << " Hz, blocks of " << blockSize << (pattern != nullptr ? ", a pattern" : "");
            }
        }
    }
}
