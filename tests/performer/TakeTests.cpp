/*
 * Follows played notes from the capture through the library to a clip. TakeCapture records the
 * calls made to it as events, with positions counted from the block they fall in, so each group of
 * calls stands between beginBlock and endBlock. TakeLibrary splits the collected events into
 * takes, and clipOf turns one take into ticks, 960 to the quarter note. Most take and clip tests
 * leave the capture out and build their events with the helpers below, which have to agree among
 * themselves on sample, tempo and elapsed time.
 */
#include "performer/Takes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Keeping what was played: the capture's ring, where takes begin and end, and a take as a clip,
// to the tick.

namespace
{
using nuvel::CapturedEvent;
using nuvel::Clip;
using nuvel::TakeCapture;

// At 120 beats per minute this makes a quarter note 24000 samples and a tick 25, so most expected
// ticks come out whole.
constexpr double rate = 48000.0;

// TakeCapture is built on another sink; the tests look at what it records, so this one does
// nothing.
struct NoSound : nuvel::NoteSink
{
    void render (int, int) override {}
    void startNote (int, float, bool, int, int) override {}
    void stopNote (int, bool, int, int) override {}
    void stopAllNotes (int) override {}
};

/** How the host and the performance stood: a steady tempo, and the host's position at sample 0
    while its transport runs. */
struct Timing
{
    // The cases below fill these fields by position, as in { 120.0, true, 0.0, 3, 4 }, so their
    // order matters.
    double tempo = 120.0;
    bool playing = false;
    double quarterNotesAtZero = 0.0;
    int numerator = 4;
    int denominator = 4;
    bool hasBarStart = false;
    // In quarter notes on the host's timeline, like quarterNotesAtZero.
    double barStart = 0.0;
};

CapturedEvent eventAt (int64_t sample, CapturedEvent::Kind kind, const Timing& timing)
{
    CapturedEvent event;
    event.kind = kind;
    event.sample = sample;
    event.tempo = timing.tempo;
    // Quarter notes played since sample 0: 24000 samples at 120 beats per minute give 1.0. This
    // holds only if the tempo has been the same from the start; a test that changes it has to set
    // elapsed itself.
    event.elapsed = (double) sample * timing.tempo / 60.0 / rate;
    event.playing = timing.playing;
    // The host's position moves with the performance while the transport runs, and is left at 0
    // otherwise.
    event.quarterNotes = timing.playing ? timing.quarterNotesAtZero + event.elapsed : 0.0;
    event.numerator = (uint8_t) timing.numerator;
    event.denominator = (uint8_t) timing.denominator;
    event.hasBarStart = timing.hasBarStart;
    event.barStart = timing.barStart;
    return event;
}

CapturedEvent note (int64_t sample, bool on, int key, const Timing& timing = {})
{
    auto event = eventAt (sample, CapturedEvent::note, timing);
    // The low four bits are the channel less one, so these notes are on channel 1.
    event.status = on ? 0x90 : 0x80;
    event.key = (uint8_t) key;
    event.velocity = on ? 100 : 0;
    return event;
}

/** The ticks of a clip's notes, in order. */
std::vector<int64_t> noteTicks (const Clip& clip)
{
    std::vector<int64_t> ticks;
    // Tempo events have the status 0 and are passed over.
    for (const auto& event : clip.events)
        if (event.status != 0)
            ticks.push_back (event.tick);
    return ticks;
}

constexpr int64_t secondsToSamples (double seconds) { return (int64_t) (seconds * rate); }
} // namespace

TEST (TakeCapture, AFullRingKeepsTheNewestEventsWholeAndSaysHowManyWent)
{
    NoSound sound;
    TakeCapture capture (sound);
    capture.prepare (rate);
    std::vector<CapturedEvent> collected;
    // Empties the ring of anything recorded so far, so that the count of lost events below covers
    // the blocks alone.
    capture.collect (collected);
    collected.clear();

    // Each block starts one key on a channel of its own and stops it: two events, told apart by
    // key and sample.
    constexpr int blocks = (int) TakeCapture::capacity; // twice as many events as the ring holds
    for (int block = 0; block < blocks; ++block)
    {
        // The tempo stays the same, so the first block alone adds a tempo event to the two note
        // events of each block.
        capture.beginBlock (120.0, {});
        capture.startNote (block % 128, 0.5f, false, 1 + block % 16, 1);
        capture.stopNote (block % 128, false, 1 + block % 16, 2);
        capture.endBlock (4);
    }

    const auto lost = capture.collect (collected);
    ASSERT_EQ (collected.size(), TakeCapture::capacity);
    // With a capacity of N, 2N + 1 events went in and N are left, so N + 1 are lost.
    EXPECT_EQ (lost, 2u * blocks + 1 - TakeCapture::capacity) << "the first tempo and every event before the newest";

    for (size_t i = 0; i < collected.size(); ++i)
    {
        const auto& event = collected[i];
        // Blocks are 4 samples long, with the start at 1 and the stop at 2: the quotient gives
        // back the block and the remainder tells which of the two it is.
        const auto block = (int) (event.sample / 4);
        ASSERT_TRUE (event.isNoteOn() || event.isNoteOff()) << i;
        EXPECT_EQ (event.key, block % 128) << i;
        EXPECT_EQ (event.status & 0x0f, block % 16) << i;
        EXPECT_EQ (event.sample % 4, event.isNoteOn() ? 1 : 2) << i;
        // A velocity of 0.5 is half of 127, 63.5, and is recorded as 64.
        EXPECT_EQ (event.velocity, event.isNoteOn() ? 64 : 0) << i;
        EXPECT_NEAR (event.elapsed, (double) event.sample / 24000.0, 1.0e-9) << i;
    }
    EXPECT_EQ (collected.back().sample, 4 * (blocks - 1) + 2);
}

// One thread writes events whose fields all follow from the block number, while this one collects
// and works the block out again from the sample. An event put together from two different writes
// would disagree with itself in some field.
TEST (TakeCapture, AReaderOnAnotherThreadNeverSeesATornEvent)
{
    NoSound sound;
    TakeCapture capture (sound);
    capture.prepare (rate);
    std::atomic<bool> done { false };

    std::thread audio ([&]
    {
        for (int block = 0; block < 200000; ++block)
        {
            // A tempo that tells the block apart, and a key and channel the reader can check it by.
            nuvel::HostTransport transport;
            transport.playing = block % 3 != 0;
            transport.hasPosition = true;
            transport.quarterNotes = block;
            capture.beginBlock (60.0 + block % 100, transport);
            capture.startNote (block % 128, 1.0f, block % 2 == 0, 1 + block % 16, 0);
            capture.stopAllNotes (1);
            capture.endBlock (2);
        }
        done.store (true);
    });

    std::vector<CapturedEvent> collected;
    int64_t lastSample = -1;
    size_t seen = 0;
    for (auto finished = false; ! finished;)
    {
        // Read before collecting: if the writer had finished by then, this collect takes the last
        // events. Read afterwards, the flag could hide events written between the two.
        finished = done.load();
        collected.clear();
        capture.collect (collected);

        for (const auto& event : collected)
        {
            // The changing tempo and transport may leave events of other kinds, which these checks
            // do not fit.
            if (event.kind != CapturedEvent::note)
                continue;

            const auto block = event.sample / 2;
            // Strictly rising samples also rule out an event delivered twice or out of order. Gaps
            // are allowed, since the writer may overtake the reader.
            ASSERT_GT (event.sample, lastSample);
            ASSERT_EQ (event.tempo, 60.0 + (double) (block % 100));
            ASSERT_EQ (event.key, block % 128);
            ASSERT_EQ (event.status & 0x0f, block % 16);
            // The bass flag is expected on starts alone, and there in even blocks.
            ASSERT_EQ (event.bass, event.isNoteOn() && block % 2 == 0);
            ASSERT_EQ (event.playing, block % 3 != 0);
            lastSample = event.sample;
            ++seen;
        }
    }

    audio.join();
    // Without this the test would pass if nothing had been collected at all.
    EXPECT_GT (seen, 0u);
}

// At 120 beats per minute in 4/4, two bars are four seconds.
TEST (TakeCapture, AChordsBeginningIsKeptWithWhatNamesItAndNamesTheClipWhereItBegins)
{
    NoSound sound;
    TakeCapture capture (sound);
    capture.prepare (rate);
    capture.beginBlock (120.0, {});

    // A minor's seventh, a learned chord over a foreign bass (F/G), each with its notes after it.
    nuvel::PlayedChord minor;
    minor.notes = { 69, 72, 76, 79 };
    minor.count = 4;
    minor.bass = 45;
    minor.root = 69;
    minor.degree = 5;
    // The chord is announced before its first note and on the same sample, so the take can begin
    // with the chord.
    capture.chordStarted (minor, 10);
    capture.startNote (69, 0.5f, false, 1, 10);

    nuvel::PlayedChord learned;
    learned.notes = { 55, 65, 69, 72 };
    learned.count = 4;
    learned.root = 55;
    learned.learned = true;
    capture.chordStarted (learned, 24000);
    capture.startNote (65, 0.5f, false, 1, 24000);
    capture.endBlock (48000);

    std::vector<CapturedEvent> collected;
    capture.collect (collected);
    std::vector<CapturedEvent> chords;
    for (const auto& event : collected)
        if (event.kind == CapturedEvent::chord)
            chords.push_back (event);

    ASSERT_EQ (chords.size(), 2u);
    EXPECT_EQ (chords[0].sample, 10);
    // One bit for each pitch class, counted from C: 69, 72, 76 and 79 modulo 12 are 9, 0, 4 and 7.
    EXPECT_EQ (chords[0].pitchClasses, (1 << 9) | (1 << 0) | (1 << 4) | (1 << 7));
    EXPECT_EQ (chords[0].lowestPitchClass, 9);
    EXPECT_EQ (chords[0].rootPitchClass, 9);
    EXPECT_EQ (chords[0].degree, 5);
    EXPECT_FALSE (chords[0].learned);
    // This chord was given no bass, so its lowest note counts: 55 modulo 12 is 7.
    EXPECT_EQ (chords[1].lowestPitchClass, 7);
    EXPECT_TRUE (chords[1].learned);

    nuvel::TakeLibrary library;
    library.add (collected, rate, {});
    ASSERT_EQ (library.takes().size(), 1u);
    EXPECT_EQ (library.takes()[0].start, 10) << "the chord's beginning begins the take";
    const auto clip = nuvel::clipOf (library.takes()[0], 48000, rate);
    ASSERT_EQ (clip.markers.size(), 2u);
    EXPECT_EQ (clip.markers[0].tick, 0);
    EXPECT_EQ (clip.markers[0].name, "Am7");
    // No transport ran, so tick 0 is the first chord at sample 10. The second is 23990 samples
    // later, 959.6 ticks, rounded to 960.
    EXPECT_EQ (clip.markers[1].tick, 960);
    EXPECT_EQ (clip.markers[1].name, "F/G");
}

TEST (Takes, EndAfterMoreThanTwoBarsOfSilenceOrATransportStop)
{
    struct Case
    {
        const char* name;
        Timing timing;
        // Samples from the first note's stop at 2000 to the next start.
        int64_t silence;
        bool stopped;
        size_t takes;
    };
    // The limit is two bars in quarter notes, and a gap has to be longer to end a take. In 4/4
    // that is 8: six seconds are 6 quarter notes at 60 beats per minute but 24 at 240. A bar of
    // 3/4 or 6/8 has 3 quarter notes, so the limit is 6: at 120 beats per minute, 3.5 seconds are
    // 7 and 2.9 seconds 5.8.
    const Case cases[] = {
        { "a gap just under two bars", {}, secondsToSamples (4.0) - 1, false, 1 },
        { "a gap of exactly two bars", {}, secondsToSamples (4.0), false, 1 },
        { "a gap just over two bars", {}, secondsToSamples (4.0) + 1, false, 2 },
        { "a transport stop in a short gap", {}, 1000, true, 2 },
        { "six seconds at 60 beats per minute, under two bars", { 60.0 }, secondsToSamples (6.0), false, 1 },
        { "six seconds at 240 beats per minute, over two bars", { 240.0 }, secondsToSamples (6.0), false, 2 },
        { "three and a half seconds of 3/4, over two bars", { 120.0, true, 0.0, 3, 4 }, secondsToSamples (3.5), false, 2 },
        { "2.9 seconds of 6/8, under two bars", { 120.0, true, 0.0, 6, 8 }, secondsToSamples (2.9), false, 1 },
    };

    for (const auto& c : cases)
    {
        nuvel::TakeLibrary library;
        std::vector<CapturedEvent> played { note (100, true, 60, c.timing), note (2000, false, 60, c.timing) };
        if (c.stopped)
            played.push_back (eventAt (2500, CapturedEvent::ending, c.timing));
        played.push_back (note (2000 + c.silence, true, 62, c.timing));
        played.push_back (note (3000 + c.silence, false, 62, c.timing));
        library.add (played, rate, {});

        ASSERT_EQ (library.takes().size(), c.takes) << c.name;
        EXPECT_EQ (library.takes().front().start, 100) << c.name;
        EXPECT_EQ (library.takes().back().end, 3000 + c.silence) << c.name;
        // The first take is still open only when the later note joined it; otherwise that note's
        // take has closed it.
        EXPECT_EQ (library.takes().front().open, c.takes == 1) << c.name;
    }
}

TEST (Takes, ASoundingNoteHoldsTheTakeOpenAndOnlyTheLastEightAreKept)
{
    nuvel::TakeLibrary library;
    // Key 48 is not released here, so the nearly thirty seconds after key 60 stops are no silence.
    library.add ({ note (0, true, 48), note (100, true, 60), note (200, false, 60), note (secondsToSamples (30.0), true, 64) }, rate, {});
    EXPECT_EQ (library.takes().size(), 1u) << "the bass still sounded through the gap";

    // Each round releases what still sounds and starts a new key ten seconds later. That is 20
    // quarter notes of silence, more than two bars, so each round begins a take. Releasing a key
    // that is not sounding, as the later rounds do with 48 and 64, begins none.
    for (int take = 1; take <= 10; ++take)
        library.add ({ note (secondsToSamples (60.0 * take), false, 48), note (secondsToSamples (60.0 * take), false, 64),
                       note (secondsToSamples (60.0 * take), false, take - 1), note (secondsToSamples (60.0 * take + 10.0), true, take) },
                     rate, {});

    ASSERT_EQ (library.takes().size(), nuvel::TakeLibrary::maxTakes);
    EXPECT_EQ (library.takes().back().start, secondsToSamples (610.0));
    // Eleven takes were begun and eight are kept, so the oldest left is that of round 3: 180 + 10
    // seconds.
    EXPECT_EQ (library.takes().front().start, secondsToSamples (190.0));

    library.clear();
    EXPECT_TRUE (library.takes().empty());
}

TEST (Takes, ATakeIsDatedByTheWallClockOnceAndAClearCanBeUndoneUntilTheNextTakeBegins)
{
    // 14:32:05 on some day, in milliseconds since 1970; the performance had then reached 2 s.
    constexpr int64_t then = 1797604325000;
    nuvel::TakeLibrary library;
    library.add ({ note (secondsToSamples (0.5), true, 60), note (secondsToSamples (1.0), false, 60) }, rate,
                 { secondsToSamples (2.0), then });
    ASSERT_EQ (library.takes().size(), 1u);
    // The last argument pairs a sample with a wall clock time. The take began at 0.5 s, 1.5 s
    // before the sample at 2 s, hence 1500 ms earlier.
    EXPECT_EQ (library.takes()[0].beganAt, then - 1500);

    // The audio restarts: the performance ends and counts samples from 0 again, one minute later.
    library.add ({ eventAt (0, CapturedEvent::ending, {}), note (secondsToSamples (3.0), true, 62) }, rate,
                 { secondsToSamples (4.0), then + 60000 });
    ASSERT_EQ (library.takes().size(), 2u);
    // Dated again by the new pair, it would have moved to 3.5 s before then + 60000.
    EXPECT_EQ (library.takes()[0].beganAt, then - 1500) << "an older take keeps its time";
    // The note at 3 s lies one second before the new pair's 4 s.
    EXPECT_EQ (library.takes()[1].beganAt, then + 59000) << "after its elder, though its samples are fewer";

    library.clear();
    EXPECT_TRUE (library.takes().empty());
    EXPECT_TRUE (library.canUndoClear());
    library.undoClear();
    ASSERT_EQ (library.takes().size(), 2u);
    EXPECT_EQ (library.takes()[1].start, secondsToSamples (3.0));
    EXPECT_FALSE (library.canUndoClear());

    // Once a new take begins, what was cleared is gone for good.
    library.clear();
    // Key 62 was started before the clear, so its release begins no take; the new one starts with
    // key 64 at 40 s.
    library.add ({ note (secondsToSamples (30.0), false, 62), note (secondsToSamples (40.0), true, 64) }, rate,
                 { secondsToSamples (40.0), then + 100000 });
    EXPECT_FALSE (library.canUndoClear());
    // Has nothing left to bring back, and must leave the new take alone.
    library.undoClear();
    ASSERT_EQ (library.takes().size(), 1u);
    EXPECT_EQ (library.takes()[0].start, secondsToSamples (40.0));
}

// Where a clip begins, and so on which tick its first note lands.
TEST (Clips, BeginAtTheBarLineAtOrBeforeTheFirstNoteWhileTheTransportRan)
{
    struct Case
    {
        const char* name;
        Timing timing;
        int64_t firstNote;
        // The distance from the bar line, at 960 ticks to the quarter note. In the first case the
        // note is at 9.5 quarter notes and the bar began at 8, so 1.5 * 960 = 1440. A bar start
        // given by the host replaces counting from 0: from 10, a note at 11.5 is again at 1440.
        // From 8, a note at 12.25 is past the next bar line at 12, which leaves 240.
        int64_t firstTick;
    };
    // At 120 beats per minute a quarter note is 24000 samples.
    const Case cases[] = {
        { "4/4, a note in the third beat of bar 3", { 120.0, true }, 9 * 24000 + 12000, 1440 },
        { "4/4, a note on the bar line", { 120.0, true }, 8 * 24000, 0 },
        { "3/4, bars of three quarter notes", { 120.0, true, 0.0, 3, 4 }, 7 * 24000 + 6000, 1200 },
        { "6/8, bars of three quarter notes", { 120.0, true, 0.0, 6, 8 }, 13 * 24000, 960 },
        { "a host that starts at quarter note 0.5", { 120.0, true, 0.5 }, 3 * 24000, 3360 },
        { "the host's own bar start, from a change of metre", { 120.0, true, 0.0, 4, 4, true, 10.0 }, 11 * 24000 + 12000, 1440 },
        { "a bar line passed inside the block, after the host's bar start", { 120.0, true, 0.0, 4, 4, true, 8.0 }, 12 * 24000 + 6000, 240 },
        { "no transport: from the first note", { 120.0, false }, 9 * 24000 + 12000, 0 },
    };

    for (const auto& c : cases)
    {
        nuvel::TakeLibrary library;
        // The note lasts 12000 samples, half a quarter note or 480 ticks.
        library.add ({ note (c.firstNote, true, 60, c.timing), note (c.firstNote + 12000, false, 60, c.timing) }, rate, {});
        ASSERT_EQ (library.takes().size(), 1u) << c.name;

        const auto clip = nuvel::clipOf (library.takes().front(), c.firstNote + 12000, rate);
        EXPECT_EQ (noteTicks (clip), (std::vector<int64_t> { c.firstTick, c.firstTick + 480 })) << c.name;
        // Without a transport the clip is in 4/4.
        EXPECT_EQ (clip.numerator, c.timing.playing ? c.timing.numerator : 4) << c.name;
        EXPECT_EQ (clip.denominator, c.timing.playing ? c.timing.denominator : 4) << c.name;
        EXPECT_EQ (clip.length, c.firstTick + 480) << c.name;
    }
}

TEST (Clips, TempoChangesInsideATakeBecomeTempoEventsAndSoundingNotesEndAtTheExport)
{
    // 120 beats per minute for one second, then 60: the performance's own time counts on.
    Timing fast, slow { 60.0 };
    const int64_t change = secondsToSamples (1.0);
    // Like eventAt, but for a tempo that changed on the way.
    auto slowAt = [&] (int64_t sample, CapturedEvent::Kind kind)
    {
        auto event = eventAt (sample, kind, slow);
        // The first second at 120 beats per minute made 2 quarter notes; at 60 each further second
        // adds one. Sample 72000 is thus at 2.5, where eventAt alone would say 1.5.
        event.elapsed = 2.0 + (double) (sample - change) / rate;
        return event;
    };

    auto lateOn = slowAt (change + 24000, CapturedEvent::note);
    lateOn.status = 0x92;
    lateOn.key = 67;
    lateOn.velocity = 90;

    nuvel::TakeLibrary library;
    library.add ({ note (0, true, 60, fast), note (12000, false, 60, fast), slowAt (change, CapturedEvent::timing), lateOn }, rate, {});
    // Key 67 is never released, so the clip ends it at the export, sample 96000. That is at 3
    // quarter notes, tick 2880, and the stop keeps the channel of its start: 0x92 gives 0x82.
    const auto clip = nuvel::clipOf (library.takes().front(), change + 48000, rate);

    std::vector<std::tuple<int64_t, int, int, double>> events;
    for (const auto& event : clip.events)
        events.emplace_back (event.tick, event.status, event.key, event.tempo);

    // Tempo events carry a tempo and no status, notes the reverse. The change comes after 2
    // quarter notes, at tick 1920.
    EXPECT_EQ (events, (std::vector<std::tuple<int64_t, int, int, double>> {
                           { 0, 0, 0, 120.0 }, { 0, 0x90, 60, 0.0 }, { 480, 0x80, 60, 0.0 }, { 1920, 0, 0, 60.0 },
                           { 2400, 0x92, 67, 0.0 }, { 2880, 0x82, 67, 0.0 } }));
    EXPECT_EQ (clip.length, 2880);

    // The same take gives the same clip.
    const auto again = nuvel::clipOf (library.takes().front(), change + 48000, rate);
    EXPECT_EQ (noteTicks (again), noteTicks (clip));
}

TEST (Clips, AChordBecomesOneBarOfBlockChordWithItsBass)
{
    nuvel::PlayedChord chord;
    chord.notes = { 60, 64, 67 };
    chord.count = 3;
    chord.bass = 36;
    // Has to come back as exactly 100 in the clip's notes.
    chord.velocity = 100.0f / 127.0f;
    chord.channel = 2;

    const auto clip = nuvel::clipOfChord (chord, 90.0);
    std::vector<std::tuple<int64_t, int, int, int, bool>> events;
    for (const auto& event : clip.events)
        events.emplace_back (event.tick, event.status, event.key, event.velocity, event.bass);

    // The tempo comes first, then the bass and the chord upwards, and the stops in the same order.
    // Channel 2 gives 0x91 and 0x81, and a bar of 4 quarter notes ends at 4 * 960 = 3840.
    EXPECT_EQ (events, (std::vector<std::tuple<int64_t, int, int, int, bool>> {
                           { 0, 0, 0, 0, false }, { 0, 0x91, 36, 100, true }, { 0, 0x91, 60, 100, false }, { 0, 0x91, 64, 100, false },
                           { 0, 0x91, 67, 100, false }, { 3840, 0x81, 36, 0, true }, { 3840, 0x81, 60, 0, false },
                           { 3840, 0x81, 64, 0, false }, { 3840, 0x81, 67, 0, false } }));
    // Checked apart, as the tuples above leave the tempo out.
    EXPECT_EQ (clip.events.front().tempo, 90.0);
    EXPECT_EQ (clip.length, 3840);
    EXPECT_EQ (nuvel::clipOfChord ({}, 90.0).events.size(), 1u) << "no chord: only the tempo";
}
