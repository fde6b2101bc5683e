/*
 * Pins down, to the exact sample, when the notes of a chord start and stop in block, strummed,
 * arpeggiated and pulsed playing. The timing tests share one path: parameters are set on a
 * processor, a driver and a log are attached to it, key events are queued at absolute sample
 * positions, and a render produces the events to compare. Keys must be queued before the render
 * that reaches them. Tests that read the log use a block size of 1, while a separate test compares
 * the audio of several block sizes. Two more cover what restarts or cancels a running pattern.
 */
#include "TestParameters.h"
#include "VoiceLog.h"

#include <gtest/gtest.h>

namespace
{
// Values of the "mode" parameter, cast to float when they are set; arpeggioIndex takes the same
// numbers.
constexpr int chordMode = 0, strumMode = 1, arpUp = 2, arpDown = 3, arpBounce = 4, pulseMode = 5;

// Asks for each step on its own, so an order has to follow from the mode, the step number and the
// chord size alone.
std::vector<int> arpeggio (int mode, int size, int steps)
{
    std::vector<int> order;
    for (int step = 0; step < steps; ++step)
        order.push_back (ChordEngine::arpeggioIndex (mode, step, size));
    return order;
}

// GoogleTest builds a new fixture for each test, so no held key or schedule carries over. With the
// ninth and the bass off, key 60 gives just 60, 64 and 67, and with sync off the processor's own
// tempo counts.
struct Performing : ::testing::Test
{
    NuvelProcessor processor;

    Performing()
    {
        setParameter (processor, "ninth", 0.0f);
        setParameter (processor, "bass", 0.0f);
        setParameter (processor, "sync", 0.0f);
    }

    // Drops the note numbers but keeps order and repeats, so three notes that start together give
    // the same sample three times.
    std::vector<int64_t> samplesOf (const std::vector<VoiceEvent>& events)
    {
        std::vector<int64_t> samples;
        for (const auto& event : events)
            samples.push_back (event.sample);
        return samples;
    }
};
} // namespace

TEST (Arpeggio, OrdersForOneToFourNotes)
{
    using Order = std::vector<int>;
    EXPECT_EQ (arpeggio (arpUp, 3, 7), (Order { 0, 1, 2, 0, 1, 2, 0 }));
    EXPECT_EQ (arpeggio (arpDown, 3, 7), (Order { 2, 1, 0, 2, 1, 0, 2 }));
    // A bounce does not repeat its end notes: three notes come round every 4 steps, four notes
    // every 6.
    EXPECT_EQ (arpeggio (arpBounce, 3, 7), (Order { 0, 1, 2, 1, 0, 1, 2 }));
    EXPECT_EQ (arpeggio (arpBounce, 4, 9), (Order { 0, 1, 2, 3, 2, 1, 0, 1, 2 }));
    EXPECT_EQ (arpeggio (arpBounce, 2, 4), (Order { 0, 1, 0, 1 }));
    // One note is the edge case, as a bounce period of 2 * (size - 1) would be 0; the index has to
    // stay at 0.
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
        NuvelProcessor processor;
        setParameter (processor, "ninth", 0.0f);
        setParameter (processor, "bass", 0.0f);
        setParameter (processor, "sync", 0.0f);
        setParameter (processor, "mode", (float) c.mode);
        setParameter (processor, "rate", 3.0f); // 1/16 at 120 beats per minute: 6000 samples
        OfflineDriver driver (processor, 48000.0, 1);
        VoiceLog log (processor, driver);

        driver.noteOn (0, 60);
        // Steps fall at 0, 6000, 12000, 18000 and 24000. The extra sample takes in the fifth,
        // which shows where the pattern goes after the third note.
        log.render (4 * 6000 + 1);

        std::vector<int> notes;
        for (const auto& event : log.chordEvents (true))
            notes.push_back (event.note);
        EXPECT_EQ (notes, c.notes) << "mode " << c.mode;
    }
}

TEST_F (Performing, TripletArpeggioStepsAndGatesAreExactToTheSample)
{
    setParameter (processor, "mode", (float) arpUp);
    setParameter (processor, "rate", 2.0f); // 1/8 triplet
    setParameter (processor, "tempo", 100.0f);
    OfflineDriver driver (processor, 48000.0, 1);
    VoiceLog log (processor, driver);

    driver.noteOn (100, 60);
    // A beat at 100 per minute is 28800 samples and a third of it 9600. From sample 100 the fourth
    // step falls at 28900, just inside these 28910 samples.
    log.render (100 + 3 * 9600 + 10);

    const auto starts = log.chordEvents (true);
    ASSERT_EQ (starts.size(), 4u);
    EXPECT_EQ (starts[0], (VoiceEvent { 100, 60, false, true }));
    EXPECT_EQ (starts[1], (VoiceEvent { 9700, 64, false, true }));
    EXPECT_EQ (starts[2], (VoiceEvent { 19300, 67, false, true }));
    EXPECT_EQ (starts[3], (VoiceEvent { 28900, 60, false, true }));
    // The gate keeps its default of 0.72, so a note lasts 0.72 * 9600 = 6912 samples. The fourth
    // release would come at 35812, after the render, which leaves three.
    EXPECT_EQ (samplesOf (log.chordEvents (false)), (std::vector<int64_t> { 100 + 6912, 9700 + 6912, 19300 + 6912 }));
}

TEST_F (Performing, StrumStartsNotesAtItsIntervalAndSchedulesNothingAfterTheLast)
{
    setParameter (processor, "mode", (float) strumMode);
    setParameter (processor, "strum", 28.0f);
    OfflineDriver driver (processor, 44100.0, 1);
    VoiceLog log (processor, driver);

    driver.noteOn (0, 60);
    log.render (4000);

    // 28 ms at 44100 Hz is 1234.8 samples, cut to 1234. The third note is at twice the cut
    // interval, 2468, not at 2469 as rounding down 2 * 1234.8 would give.
    EXPECT_EQ (log.chordEvents (true), (std::vector<VoiceEvent> { { 0, 60, false, true }, { 1234, 64, false, true }, { 2468, 67, false, true } }));
    EXPECT_TRUE (log.chordEvents (false).empty());
    // -1 means that nothing is scheduled; strummed notes sound on without a gate-off.
    EXPECT_EQ (ProcessorProbe::nextStepSample (processor), -1);
    EXPECT_EQ (ProcessorProbe::gateOffSample (processor), -1);
}

TEST_F (Performing, FullGateReleasesBeforeTheNextStepOnTheSameSample)
{
    setParameter (processor, "mode", (float) pulseMode);
    setParameter (processor, "gate", 1.0f);
    setParameter (processor, "tempo", 120.0f);
    setParameter (processor, "rate", 0.0f);
    OfflineDriver driver (processor, 48000.0, 1);
    VoiceLog log (processor, driver);

    driver.noteOn (0, 60);
    // A step here is one beat, 60 / 120 * 48000 = 24000 samples, so a full gate ends on the very
    // sample of the next step. The extra sample renders both.
    log.render (24000 + 1);

    ASSERT_EQ (log.chordEvents (true).size(), 6u);
    EXPECT_EQ (samplesOf (log.chordEvents (true)), (std::vector<int64_t> { 0, 0, 0, 24000, 24000, 24000 }));
    EXPECT_EQ (samplesOf (log.chordEvents (false)), (std::vector<int64_t> { 24000, 24000, 24000 }));

    // The gate-off came first: had the step run first, the gate-off would have released the
    // notes the step had just started.
    EXPECT_EQ (ProcessorProbe::heldChordNotes (processor), (std::vector<int> { 60, 64, 67 }));
}

TEST_F (Performing, HostTempoSetsTheStepLengthWhenSyncing)
{
    setParameter (processor, "sync", 1.0f);
    setParameter (processor, "mode", (float) arpUp);
    setParameter (processor, "rate", 0.0f);
    OfflineDriver driver (processor, 44100.0, 1);
    FakePlayHead head;
    // One beat is 60 / 90 * 44100 = 29400 samples. The processor's default tempo of 120 would put
    // the second step at 22050 instead.
    head.bpm = 90.0;
    driver.usePlayHead (&head);
    VoiceLog log (processor, driver);

    driver.noteOn (0, 60);
    log.render (29400 + 1);

    EXPECT_EQ (samplesOf (log.chordEvents (true)), (std::vector<int64_t> { 0, 29400 }));
}

TEST_F (Performing, ChordModeStartsEveryNoteWithTheNoteOn)
{
    setParameter (processor, "mode", (float) chordMode);
    setParameter (processor, "bass", 1.0f);
    OfflineDriver driver (processor, 48000.0, 1);
    VoiceLog log (processor, driver);

    driver.noteOn (7, 60);
    log.render (20);

    // The bass sounds two octaves below the key and comes first; the log marks it with the first
    // flag. All four notes share the key's own sample.
    EXPECT_EQ (log.events, (std::vector<VoiceEvent> { { 7, 36, true, true }, { 7, 60, false, true }, { 7, 64, false, true }, { 7, 67, false, true } }));
}

TEST (BlockSizes, TheSameMidiGivesTheSameAudioWhateverTheBlockSize)
{
    std::vector<juce::AudioBuffer<float>> renders;
    // Size 1 comes first because its render is the reference for the others.
    for (const auto blockSize : { 1, 17, 64, 512 })
    {
        NuvelProcessor instance;
        setParameter (instance, "mode", (float) arpBounce);
        setParameter (instance, "rate", 3.0f);
        setParameter (instance, "sync", 0.0f);
        OfflineDriver driver (instance, 48000.0, blockSize);
        driver.noteOn (3, 60);
        // Positions are chosen to fall inside larger blocks: 5000 is 392 samples into the tenth
        // block of 512.
        driver.noteOn (5000, 65, 70);
        driver.noteOff (9001, 65);
        driver.noteOff (15000, 60);
        renders.push_back (driver.render (20000));
    }

    for (size_t r = 1; r < renders.size(); ++r)
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 20000; ++i)
                ASSERT_EQ (renders[r].getSample (channel, i), renders[0].getSample (channel, i)) << "render " << r << " sample " << i;
}

TEST_F (Performing, ChangingTheChordTypeRestartsTheChordButChangingTheRateDoesNot)
{
    setParameter (processor, "mode", (float) arpUp);
    OfflineDriver driver (processor, 48000.0, 64);

    driver.noteOn (0, 60, 90);
    driver.render (30000);
    const auto stepBefore = ProcessorProbe::stepIndex (processor);
    // The index must be past 1 here, or the restart checked below could not be told from a pattern
    // that just ran on.
    ASSERT_GT (stepBefore, 1);

    setParameter (processor, "rate", 3.0f);
    driver.render (64);
    EXPECT_GE (ProcessorProbe::stepIndex (processor), stepBefore) << "a rate change does not restart the pattern";

    setParameter (processor, "chord", 1.0f);
    driver.render (1);
    // The restart plays its first note within this block, which moves the index from 0 to 1. The
    // new chord has 63 in place of 64 and keeps the velocity of the original key.
    EXPECT_EQ (ProcessorProbe::stepIndex (processor), 1) << "restarted in the next block";
    EXPECT_EQ (ProcessorProbe::previousChord (processor).notes[1], 63);
    EXPECT_FLOAT_EQ (ProcessorProbe::chordVelocity (processor), 90.0f / 127.0f);
}

TEST_F (Performing, ANewKeyCancelsTheSchedule)
{
    setParameter (processor, "mode", (float) strumMode);
    setParameter (processor, "strum", 100.0f);
    OfflineDriver driver (processor, 48000.0, 1);
    VoiceLog log (processor, driver);

    driver.noteOn (0, 60);
    driver.noteOn (100, 62);
    // 100 ms is 4800 samples, so the first strum's 64 was due at 4800 and its 67 at 9600. The
    // render runs to 14400, long enough to show either if it were still scheduled.
    log.render (4800 * 3);

    // The first strum never reaches its second note; the new one runs from its own start.
    EXPECT_EQ (log.chordEvents (true), (std::vector<VoiceEvent> { { 0, 60, false, true }, { 100, 62, false, true },
                                                                  { 4900, 66, false, true }, { 9700, 69, false, true } }));
}
