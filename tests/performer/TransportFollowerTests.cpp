#include "performer/TransportFollower.h"

#include "PerformerHarness.h"

#include <gtest/gtest.h>

#include <cmath>

// The host's transport between the positions it gives: hosts that send one only when something
// changes must not read as stopped in the blocks between.

namespace
{
using nuvel::HostTransport;
using nuvel::TransportFollower;

constexpr double rate = 48000.0;
constexpr int block = 256;

HostTransport rolling (double bpm, double quarterNotes, double barStart, int numerator = 4, int denominator = 4)
{
    HostTransport transport;
    transport.playing = true;
    transport.hasTempo = true;
    transport.tempo = bpm;
    transport.hasPosition = true;
    transport.quarterNotes = quarterNotes;
    transport.hasBarStart = true;
    transport.barStart = barStart;
    transport.numerator = numerator;
    transport.denominator = denominator;
    return transport;
}
} // namespace

TEST (TransportFollower, ABlockWithoutPositionContinuesTheLastOneMovedOnByItsSamples)
{
    TransportFollower follower (true);
    follower.prepare (rate);

    // 3/4 at 90 BPM from half a beat before the second bar: the bar line passes on the way.
    const auto start = rolling (90.0, 2.5, 0.0, 3, 4);
    EXPECT_EQ (follower.follow (&start, block).quarterNotes, 2.5);

    const auto quartersPerBlock = block / rate * 90.0 / 60.0;
    for (int i = 1; i <= 400; ++i)
    {
        const auto now = follower.follow (nullptr, block);
        const auto expected = 2.5 + i * quartersPerBlock;
        ASSERT_TRUE (now.playing) << i;
        ASSERT_TRUE (now.hasTempo && now.hasPosition && now.hasBarStart) << i;
        ASSERT_EQ (now.tempo, 90.0) << i;
        ASSERT_NEAR (now.quarterNotes, expected, 1.0e-9) << i;
        ASSERT_EQ (now.barStart, 3.0 * std::floor (expected / 3.0 + 1.0e-12)) << i;
        ASSERT_EQ (now.numerator, 3);
    }

    // A relocation and a new tempo are taken as they come, and continued from there.
    const auto moved = rolling (140.0, 64.0, 63.0, 3, 4);
    EXPECT_EQ (follower.follow (&moved, block).quarterNotes, 64.0);
    EXPECT_NEAR (follower.follow (nullptr, block).quarterNotes, 64.0 + block / rate * 140.0 / 60.0, 1.0e-12);

    // Only a position that says so stops it; a stopped transport stays where it is.
    auto stopped = moved;
    stopped.playing = false;
    follower.follow (&stopped, block);
    for (int i = 0; i < 10; ++i)
    {
        const auto now = follower.follow (nullptr, block);
        EXPECT_FALSE (now.playing);
        EXPECT_EQ (now.quarterNotes, 64.0);
        EXPECT_EQ (now.tempo, 140.0);
    }
}

TEST (TransportFollower, NoPositionIsAStoppedTransportUnlessTheHostSendsOnlyChanges)
{
    const auto given = rolling (100.0, 8.0, 8.0);

    for (const auto continues : { false, true })
    {
        TransportFollower follower (continues);
        follower.prepare (rate);

        // Before the host has said anything, there is nothing to continue.
        const auto before = follower.follow (nullptr, block);
        EXPECT_FALSE (before.playing);
        EXPECT_FALSE (before.hasTempo);

        follower.follow (&given, block);
        const auto after = follower.follow (nullptr, block);
        EXPECT_EQ (after.playing, continues);
        EXPECT_EQ (after.hasTempo, continues);
    }
}

TEST (TransportFollower, AChordHeldAcrossAStartKeepsEveryNoteAndAnArpeggioKeepsTheHostsTempo)
{
    // The performer as the plug-in drives it, with a host that sends its position only at changes.
    performerTests::PerformerDriver driver (rate, block);
    TransportFollower follower (true);
    follower.prepare (rate);
    driver.settings.extension = -1;
    driver.settings.bass = false;
    driver.settings.tempo = 120.0f;

    auto stopped = rolling (75.0, 0.0, 0.0);
    stopped.playing = false;
    driver.transport = follower.follow (&stopped, block);
    driver.noteOn (0, 60);
    driver.render (block);

    // The host starts: one position, then none for ten seconds.
    const auto started = rolling (75.0, 0.0, 0.0);
    driver.transport = follower.follow (&started, block);
    driver.render (block);
    for (int i = 0; i < (int) (10 * rate) / block; ++i)
    {
        driver.transport = follower.follow (nullptr, block);
        driver.render (block);
    }
    EXPECT_EQ (driver.sink.held(), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (driver.sink.chordNotes (false).size(), 0u) << "nothing stopped";

    // An arpeggio of eighths at the host's 75 BPM, not the parameter's 120: a step every 19200
    // samples from the note-on, with the steps free of the host's grid.
    driver.noteOff (driver.renderedSamples(), 60);
    driver.transport = follower.follow (nullptr, block);
    driver.render (block);
    driver.settings.mode = 2;
    driver.settings.gridLock = false;
    driver.noteOn (driver.renderedSamples(), 62);
    const auto from = driver.renderedSamples();
    for (int i = 0; i < 400; ++i)
    {
        driver.transport = follower.follow (nullptr, block);
        driver.render (block);
    }
    std::vector<int64_t> steps;
    for (const auto& note : driver.sink.chordNotes (true))
        if (note.sample >= from)
            steps.push_back (note.sample - from);
    ASSERT_GE (steps.size(), 5u);
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ (steps[i], (int64_t) i * 19200) << i;

    // A position that says the transport stopped still ends what it ended before.
    driver.transport = follower.follow (&stopped, block);
    driver.render (block);
    EXPECT_TRUE (driver.sink.held().empty());
}
