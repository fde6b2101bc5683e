/*
 * Checks which notes a chord performer sounds, in what order and at which sample. The index checks
 * call the pure arpeggio function directly. The timing tests queue keys on a driver, let it render
 * block by block and compare what its recording sink logged, so settings, transport and events
 * have to be in place before the render that should see them. Other tests look at the performer's
 * private state through a probe, or drive one block by hand, to tell a restarted chord from a
 * continued one and a release from a cut.
 */
#include "performer/Harmony.h"
#include "performer/PerformerHarness.h"
#include "performer/PerformerProbe.h"

#include <gtest/gtest.h>

#include <functional>

// The performance modes played to the sample: block chords, strums, arpeggios and pulses, at the
// performer's own tempo or the host's.

namespace
{
using nuvel::ChordPerformer;
using nuvel::PerformerProbe;
using performerTests::PlayedNote;
using Played = std::vector<PlayedNote>;

// These integers go straight into settings.mode, and the three arpeggio values also into
// arpeggioIndex, so they must stay in step with the performer's own numbering.
constexpr int chordMode = 0, strumMode = 1, arpUp = 2, arpDown = 3, arpBounce = 4, pulseMode = 5;

std::vector<int> arpeggio (int mode, int size, int steps)
{
    std::vector<int> order;
    for (int step = 0; step < steps; ++step)
        order.push_back (ChordPerformer::arpeggioIndex (mode, step, size));
    return order;
}

/** A performer playing plain triads at its own tempo, without the bass. */
struct Triads : performerTests::PerformerDriver
{
    Triads (double sampleRate, int samplesPerBlock) : PerformerDriver (sampleRate, samplesPerBlock)
    {
        // With no extension the key 60 gives just 60, 64, 67, the notes the expectations below are
        // built on.
        settings.extension = -1;
        settings.bass = false;
        // Steps then follow settings.tempo; a test of the host's tempo has to switch this back on.
        settings.sync = false;
    }
};

std::vector<int64_t> samplesOf (const Played& played)
{
    std::vector<int64_t> samples;
    for (const auto& note : played)
        samples.push_back (note.sample);
    return samples;
}
} // namespace

TEST (Arpeggio, OrdersForOneToFourNotes)
{
    using Order = std::vector<int>;
    EXPECT_EQ (arpeggio (arpUp, 3, 7), (Order { 0, 1, 2, 0, 1, 2, 0 }));
    EXPECT_EQ (arpeggio (arpDown, 3, 7), (Order { 2, 1, 0, 2, 1, 0, 2 }));
    // A bounce repeats neither end note, so its cycle is 2 * (size - 1) steps: 4 for three notes
    // (0 1 2 1), 6 for four and 2 for two.
    EXPECT_EQ (arpeggio (arpBounce, 3, 7), (Order { 0, 1, 2, 1, 0, 1, 2 }));
    EXPECT_EQ (arpeggio (arpBounce, 4, 9), (Order { 0, 1, 2, 3, 2, 1, 0, 1, 2 }));
    EXPECT_EQ (arpeggio (arpBounce, 2, 4), (Order { 0, 1, 0, 1 }));
    // One note is the edge case: the cycle length 2 * (size - 1) would be 0, yet each step must
    // still give index 0.
    EXPECT_EQ (arpeggio (arpBounce, 1, 3), (Order { 0, 0, 0 }));
    EXPECT_EQ (arpeggio (arpUp, 1, 3), (Order { 0, 0, 0 }));
    EXPECT_EQ (arpeggio (arpDown, 4, 5), (Order { 3, 2, 1, 0, 3 }));
}

TEST (Arpeggio, EachModePlaysTheChordInItsOrder)
{
    struct Case { int mode; std::vector<int> notes; };
    const Case cases[] = { { arpUp, { 60, 64, 67, 60, 64 } }, { arpDown, { 67, 64, 60, 67, 64 } }, { arpBounce, { 60, 64, 67, 64, 60 } } };

    for (const auto& c : cases)
    {
        Triads driver (48000.0, 512);
        driver.settings.mode = c.mode;
        driver.settings.rate = 3; // 1/16 at 120 beats per minute: 6000 samples

        driver.noteOn (0, 60);
        // Steps fall on 0, 6000, 12000, 18000 and 24000. The extra sample takes in the one at
        // 24000, which makes five starts.
        driver.render (4 * 6000 + 1);

        std::vector<int> notes;
        for (const auto& played : driver.sink.chordNotes (true))
            notes.push_back (played.note);
        EXPECT_EQ (notes, c.notes) << "mode " << c.mode;
    }
}

// Everything one key plays in each mode, to the sample: the starts at the step or strum
// interval, the gate-offs at their share of a step, and nothing scheduled after the last note.
TEST (Modes, EachPlaysItsNotesExactlyToTheSample)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        std::function<void (nuvel::PerformanceSettings&, nuvel::HostTransport&)> setUp;
        int64_t key;
        int64_t length;
        Played played;
    };

    // Intervals are cut to whole samples before they are added up: 28 ms at 44100 is 1234.8, so
    // the strum plays at 1234 and 2468, not 2469. For the triplets a beat at 100 is 28800 samples
    // and a step 9600; 72 % of that is 6912, so the key at 100 stops at 7012 and steps again at
    // 9700.
    const Case cases[] = {
        { "a block chord starts every note and the bass with the key", 48000.0,
          [] (auto& settings, auto&) { settings.mode = chordMode; settings.bass = true; }, 7, 20,
          { { 7, 36, true, true }, { 7, 60, false, true }, { 7, 64, false, true }, { 7, 67, false, true } } },
        { "a strum starts a note every 28 ms and schedules nothing after the last", 44100.0,
          [] (auto& settings, auto&) { settings.mode = strumMode; settings.strum = 28.0f; }, 0, 20000,
          { { 0, 60, false, true }, { 1234, 64, false, true }, { 2468, 67, false, true } } },
        { "an arpeggio in triplets at 100 beats per minute gates each step at 72 %", 48000.0,
          [] (auto& settings, auto&) { settings.mode = arpUp; settings.rate = 2; settings.tempo = 100.0f; }, 100, 28910,
          { { 100, 60, false, true }, { 7012, 60, false, false }, { 9700, 64, false, true }, { 16612, 64, false, false },
            { 19300, 67, false, true }, { 26212, 67, false, false }, { 28900, 60, false, true } } },
        { "the host's tempo sets the step while syncing", 44100.0,
          [] (auto& settings, auto& transport)
          {
              settings.mode = arpUp;
              settings.rate = 0;
              settings.sync = true;
              transport.hasTempo = true;
              // A beat at 90 lasts 44100 * 60 / 90 = 29400 samples, and its gate 72 % of that,
              // 21168.
              transport.tempo = 90.0;
          },
          0, 29401, { { 0, 60, false, true }, { 21168, 60, false, false }, { 29400, 64, false, true } } },
    };

    for (const auto& c : cases)
    {
        // Blocks of one sample make every step and gate-off cross block boundaries, so the
        // schedule has to carry over from block to block.
        Triads driver (c.sampleRate, 1);
        c.setUp (driver.settings, driver.transport);
        driver.noteOn (c.key, 60);
        driver.render (c.length);

        // Compares the whole log in the order played, stops and bass included, so one extra or
        // swapped event fails.
        EXPECT_EQ (driver.sink.played, c.played) << c.name;
    }
}

TEST (Modes, AFullGateReleasesBeforeTheNextStepOnTheSameSample)
{
    Triads driver (48000.0, 1);
    driver.settings.mode = pulseMode;
    // The gate lasts the whole step, so the first pulse's end and the second pulse both fall due
    // at 24000.
    driver.settings.gate = 1.0f;
    driver.settings.tempo = 120.0f;
    driver.settings.rate = 0;

    driver.noteOn (0, 60);
    driver.render (24000 + 1);

    ASSERT_EQ (driver.sink.chordNotes (true).size(), 6u);
    EXPECT_EQ (samplesOf (driver.sink.chordNotes (true)), (std::vector<int64_t> { 0, 0, 0, 24000, 24000, 24000 }));
    // One stop for each note. The sink also logs a stop when a sounding note is started again, so
    // a step run before the gate-off would leave more than three here.
    EXPECT_EQ (samplesOf (driver.sink.chordNotes (false)), (std::vector<int64_t> { 24000, 24000, 24000 }));

    // The gate-off came first: had the step run first, the gate-off would have stopped the
    // notes the step had just started.
    EXPECT_EQ (driver.sink.held(), (std::vector<int> { 60, 64, 67 }));
}

TEST (Modes, ChangingTheChordTypeRestartsTheChordButChangingTheRateDoesNot)
{
    Triads driver (48000.0, 64);
    driver.settings.mode = arpUp;

    driver.noteOn (0, 60, 90);
    driver.render (30000);
    const auto stepBefore = PerformerProbe::stepIndex (driver.performer);
    ASSERT_GT (stepBefore, 1);

    driver.settings.rate = 3;
    driver.render (64);
    // At least, not equal, because a step may fall due within these 64 samples.
    EXPECT_GE (PerformerProbe::stepIndex (driver.performer), stepBefore) << "a rate change does not restart the pattern";

    driver.settings.chordType = 1;
    driver.render (1);
    // The index counts steps already played: the restarted pattern has played its first within
    // this one-sample block.
    EXPECT_EQ (PerformerProbe::stepIndex (driver.performer), 1) << "restarted in the next block";
    EXPECT_EQ (PerformerProbe::previousChord (driver.performer).notes[1], 63);
    // The rebuilt chord keeps the velocity of the key still held. 90 differs from the driver's
    // default of 100, so a lost velocity would show.
    EXPECT_FLOAT_EQ (PerformerProbe::chordVelocity (driver.performer), 90.0f / 127.0f);
}

TEST (Modes, ASettingRebuildsTheChordWhenTheFingerprintCountsIt)
{
    // Every setting, changed alone: those of the fingerprint make another harmony, the others not.
    const nuvel::ChordSet chords;
    const nuvel::Pattern pattern;
    const nuvel::Progression progression;
    // The flag says whether the change must rebuild. The pointers to a chord set, pattern or
    // progression do not count, so swapping one leaves the sounding chord alone.
    const std::vector<std::pair<std::function<void (nuvel::PerformanceSettings&)>, bool>> changes {
        { [] (auto& s) { s.chordType = 1; }, true },         { [] (auto& s) { s.keyMode = 1; }, true },
        { [] (auto& s) { s.key = 3; }, true },               { [] (auto& s) { s.inversion = 1; }, true },
        { [] (auto& s) { s.spread = 1; }, true },            { [] (auto& s) { s.octave = -1; }, true },
        { [] (auto& s) { s.voiceLead = true; }, true },      { [] (auto& s) { s.extension = 1; }, true },
        { [] (auto& s) { s.scale = 2; }, true },             { [] (auto& s) { s.extensionsFromKey = true; }, true },
        { [] (auto& s) { s.customChords = true; }, true },   { [] (auto& s) { s.bass = false; }, true },
        { [] (auto& s) { s.bassOctave = -1; }, true },       { [] (auto& s) { s.mode = arpUp; }, true },
        { [] (auto& s) { s.patternOn = true; }, true },      { [] (auto& s) { s.progressionOn = true; }, true },
        { [&] (auto& s) { s.chordSet = &chords; }, false },  { [] (auto& s) { s.rate = 3; }, false },
        { [] (auto& s) { s.hold = true; }, false },          { [] (auto& s) { s.sync = false; }, false },
        { [] (auto& s) { s.tempo = 90.0f; }, false },        { [] (auto& s) { s.strum = 10.0f; }, false },
        { [] (auto& s) { s.gate = 0.3f; }, false },          { [&] (auto& s) { s.pattern = &pattern; }, false },
        { [&] (auto& s) { s.progression = &progression; }, false }, { [] (auto& s) { s.gridLock = false; }, false },
    };

    const nuvel::PerformanceSettings before;
    for (size_t i = 0; i < changes.size(); ++i)
    {
        // Starts from a fresh copy each time, so that changes do not add up.
        auto after = before;
        changes[i].first (after);
        const auto rebuilds = changes[i].second;
        EXPECT_EQ (nuvel::harmonyFingerprint (after) != nuvel::harmonyFingerprint (before), rebuilds) << "change " << i;
        // The direct comparison has to agree with the fingerprint for every setting.
        EXPECT_EQ (nuvel::sameHarmony (after, before), ! rebuilds) << "change " << i;
    }
}

TEST (Modes, ANewKeyCancelsTheSchedule)
{
    Triads driver (48000.0, 1);
    driver.settings.mode = strumMode;
    driver.settings.strum = 100.0f;

    driver.noteOn (0, 60);
    driver.noteOn (100, 62);
    // 100 ms is 4800 samples, so the first strum's later notes would have come at 4800 and 9600;
    // 14400 samples are enough to show them if they were still scheduled.
    driver.render (4800 * 3);

    // The first strum never reaches its second note; the new one runs from its own start.
    EXPECT_EQ (driver.sink.chordNotes (true), (Played { { 0, 60, false, true }, { 100, 62, false, true },
                                                        { 4900, 66, false, true }, { 9700, 69, false, true } }));
}

TEST (Modes, ATransportStopEndsThePerformance)
{
    Triads driver (48000.0, 64);
    driver.transport.playing = true;
    driver.noteOn (0, 60);
    driver.render (64);
    ASSERT_EQ (driver.sink.held(), (std::vector<int> { 60, 64, 67 }));
    const auto cutsBefore = driver.sink.cuts;

    // A stop is the change from playing to not playing, which is why a block was rendered with the
    // transport running first.
    driver.transport.playing = false;
    // Called directly because the driver's render drops this return value.
    EXPECT_TRUE (driver.performer.beginBlock (driver.settings, driver.transport)) << "the stop is reported";
    EXPECT_TRUE (driver.sink.held().empty());
    EXPECT_EQ (PerformerProbe::rootNote (driver.performer), -1);

    // What sounded goes into its release, as a key release would let it; nothing is cut.
    EXPECT_EQ (driver.sink.releases, 1);
    EXPECT_EQ (driver.sink.cuts, cutsBefore);

    // A reset (ALL OFF, a load) still cuts.
    driver.performer.reset();
    // The reset counts as a cut even though nothing sounds any more.
    EXPECT_EQ (driver.sink.cuts, cutsBefore + 1);
    EXPECT_EQ (driver.sink.releases, 1);
}

TEST (Modes, ATransportStopEndsAnArpeggiosScheduleAndItsHold)
{
    Triads driver (48000.0, 64);
    driver.settings.mode = arpUp;
    driver.settings.hold = true;
    driver.transport.playing = true;
    driver.noteOn (0, 60);
    driver.noteOff (100, 60);
    driver.render (30000);
    ASSERT_EQ (driver.sink.chordNotes (true).size(), 3u) << "held by hold, the arpeggio goes on";

    driver.transport.playing = false;
    // Three starts in 30000 samples put the steps less than 15000 apart, so 48000 more would hold
    // several if the schedule or the hold had survived.
    driver.render (48000);
    EXPECT_EQ (driver.sink.chordNotes (true).size(), 3u) << "no step after the stop";
    EXPECT_TRUE (driver.sink.held().empty());
    // The transport stays stopped for 750 blocks, but only the first of them releases.
    EXPECT_EQ (driver.sink.releases, 1);
}
