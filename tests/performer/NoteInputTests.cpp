/*
 * Sends MIDI to a whole performer through PerformerDriver and checks the notes that driver.sink
 * holds, along with inner state read through PerformerProbe. Positions given to noteOn, noteOff
 * and controller count from the start of the test, while render takes the number of samples to
 * advance. An event is therefore queued before the render that passes its position. Settings are
 * changed between renders and act in the next one.
 */
#include "performer/PerformerHarness.h"
#include "performer/PerformerProbe.h"

#include <gtest/gtest.h>

// The note input as a player meets it: the newest key still down is the root, hold and the
// sustain pedal keep a chord, the channel-mode messages end it, and garbage changes nothing.

namespace
{
using Notes = std::vector<int>;
using nuvel::PerformerProbe;

struct Playing : ::testing::Test
{
    performerTests::PerformerDriver driver { 48000.0, 64 };

    // Without an extension a chord is a plain triad, such as 60, 64, 67, which keeps the expected
    // notes short.
    Playing() { driver.settings.extension = -1; }

    // Chord notes only; the bass is asked for with held (true).
    Notes held() const { return driver.sink.held(); }
    // -1 when there is no root.
    int root() const { return PerformerProbe::rootNote (driver.performer); }
};
} // namespace

TEST_F (Playing, TheLastKeyStillDownWinsAtItsOwnVelocity)
{
    driver.noteOn (0, 60, 50);
    driver.noteOn (100, 64, 120);
    driver.render (200);
    EXPECT_EQ (held(), (Notes { 64, 68, 71 }));

    driver.noteOff (200, 64);
    driver.render (100);
    EXPECT_EQ (held(), (Notes { 60, 64, 67 }));
    // Going back to key 60 uses the velocity it was pressed with, 50, and not the 120 of the key
    // just released.
    EXPECT_FLOAT_EQ (PerformerProbe::chordVelocity (driver.performer), 50.0f / 127.0f);
    EXPECT_FLOAT_EQ (driver.sink.sounding.at ({ 60, false }).velocity, 50.0f / 127.0f);

    driver.noteOff (300, 60);
    driver.render (100);
    EXPECT_TRUE (held().empty());
    EXPECT_TRUE (driver.sink.held (true).empty());
    EXPECT_EQ (root(), -1);
    EXPECT_EQ (driver.performer.soundingRoot.load(), -1);
}

TEST_F (Playing, ReleasingAKeyThatIsNotTheRootChangesNothingAudible)
{
    driver.noteOn (0, 60);
    driver.noteOn (10, 64);
    driver.render (64);
    // Counts what was played instead of comparing held notes, so that playing the same chord again
    // would be noticed too.
    const auto before = driver.sink.played.size();

    driver.noteOff (64, 60);
    driver.render (64);

    EXPECT_EQ (driver.sink.played.size(), before);
    EXPECT_EQ (root(), 64);
}

TEST_F (Playing, BassNoteIsFoldedIntoItsRange)
{
    driver.settings.bassOctave = -2;
    driver.noteOn (0, 60);
    driver.render (64);
    // Two octaves under 60: 60 - 24 = 36.
    EXPECT_EQ (driver.sink.held (true), (Notes { 36 }));

    driver.noteOn (64, 20);
    driver.render (64);
    // 20 - 24 = -4 is no MIDI note. Raised by octaves it passes 8 and settles at 20, so 8 is still
    // too low for the bass.
    EXPECT_EQ (driver.sink.held (true), (Notes { 20 }));
}

TEST_F (Playing, HoldKeepsTheChordUntilItIsSwitchedOff)
{
    driver.settings.hold = true;
    driver.noteOn (0, 60);
    driver.noteOff (32, 60);
    driver.render (128);
    EXPECT_EQ (held(), (Notes { 60, 64, 67 }));

    // No message arrives here: the changed setting alone has to end the chord.
    driver.settings.hold = false;
    driver.render (64);
    EXPECT_TRUE (held().empty());
    EXPECT_EQ (root(), -1);
}

TEST_F (Playing, SwitchingHoldOffWhileTheRootIsDownKeepsTheChord)
{
    driver.settings.hold = true;
    driver.noteOn (0, 60);
    driver.render (64);

    // The key itself still keeps the chord, so it lasts until the release at 128.
    driver.settings.hold = false;
    driver.render (64);
    EXPECT_EQ (held(), (Notes { 60, 64, 67 }));

    driver.noteOff (128, 60);
    driver.render (64);
    EXPECT_TRUE (held().empty());
}

TEST_F (Playing, SwitchingHoldOffAfterTheRootWasReleasedResumesTheNewestKeyStillDown)
{
    driver.settings.hold = true;
    driver.noteOn (0, 60, 40);
    driver.noteOn (10, 64, 120);
    // The root is released under hold while the older key 60 stays down. Switching hold off must
    // then fall back to 60 at its own velocity, 40, instead of going silent.
    driver.noteOff (20, 64);
    driver.render (64);
    EXPECT_EQ (held(), (Notes { 64, 68, 71 })) << "hold keeps the released root's chord";

    driver.settings.hold = false;
    driver.render (64);
    EXPECT_EQ (held(), (Notes { 60, 64, 67 }));
    EXPECT_FLOAT_EQ (PerformerProbe::chordVelocity (driver.performer), 40.0f / 127.0f);
}

TEST_F (Playing, SustainActsOnlyOnTheRootsChannel)
{
    // Controller 64 is the sustain pedal and the last argument is the channel. The notes here use
    // the default channel, 1.
    driver.controller (0, 64, 127, 2);
    driver.noteOn (0, 60);
    driver.noteOff (10, 60);
    driver.render (64);
    EXPECT_TRUE (held().empty()) << "the pedal of channel 2 does not hold a root on channel 1";

    driver.controller (64, 64, 127, 1);
    driver.noteOn (64, 62);
    // Now the pedal is down on the root's own channel, so the release at 70 doesn't end the chord.
    driver.noteOff (70, 62);
    driver.render (64);
    EXPECT_EQ (held(), (Notes { 62, 66, 69 }));

    driver.controller (128, 64, 0, 1);
    driver.render (64);
    EXPECT_TRUE (held().empty());
}

TEST_F (Playing, ResetAllControllersLiftsThePedalUnlessTheRootIsStillDown)
{
    driver.controller (0, 64, 127, 1);
    driver.noteOn (0, 60);
    driver.render (64);

    // Controller 121 resets all controllers. It lifts the pedal even though the root is down, but
    // the key goes on holding the chord.
    driver.controller (64, 121, 0, 1);
    driver.render (64);
    EXPECT_FALSE (PerformerProbe::sustainDown (driver.performer, 1));
    EXPECT_EQ (held(), (Notes { 60, 64, 67 })) << "the root key is still down";

    // Pressed again, because the reset lifted it.
    driver.controller (128, 64, 127, 1);
    driver.noteOff (130, 60);
    driver.render (64);
    ASSERT_EQ (held(), (Notes { 60, 64, 67 })) << "the pedal holds the released root";

    driver.controller (192, 121, 0, 2);
    driver.render (64);
    EXPECT_EQ (held(), (Notes { 60, 64, 67 })) << "a reset on another channel changes nothing";

    // With the key already up, the pedal was all that held the chord, so lifting it ends the
    // chord.
    driver.controller (256, 121, 0, 1);
    driver.render (64);
    EXPECT_TRUE (held().empty());
    EXPECT_EQ (root(), -1);
}

TEST_F (Playing, AKeyPressedByTwoSourcesNeedsTwoReleases)
{
    driver.noteOn (0, 60);
    driver.noteOn (5, 60);
    driver.noteOff (10, 60);
    driver.render (64);
    EXPECT_EQ (held(), (Notes { 60, 64, 67 }));
    // Two presses less one release leaves one, and the key counts as down until that reaches 0.
    EXPECT_EQ (PerformerProbe::noteCount (driver.performer, 1, 60), 1);
    EXPECT_TRUE (driver.performer.isKeyDown (1, 60));

    driver.noteOff (64, 60);
    driver.render (64);
    EXPECT_TRUE (held().empty());
    EXPECT_FALSE (driver.performer.isKeyDown (1, 60));
}

TEST_F (Playing, NoteOnWithVelocityZeroIsANoteOff)
{
    driver.noteOn (0, 60);
    driver.noteOn (10, 60, 0);
    driver.render (64);
    EXPECT_TRUE (held().empty());
}

TEST_F (Playing, AllNotesOffEndsAHeldChordUnlessAKeyIsDownElsewhere)
{
    // Hold is on throughout, to show that all notes off, controller 123, overrides it.
    driver.settings.hold = true;
    // The older key, on another channel. Clearing channel 1 removes 60 without a note-off and
    // leaves 67 as the newest key down.
    driver.noteOn (0, 67, 100, 2);
    driver.noteOn (10, 60, 100, 1);
    driver.render (64);

    driver.controller (64, 123, 0, 1);
    driver.render (64);
    EXPECT_EQ (root(), 67) << "the chord moves to the key still down on channel 2";
    EXPECT_EQ (PerformerProbe::rootChannel (driver.performer), 2);
    // The chord moves to the channel of its new root as well.
    EXPECT_EQ (driver.sink.sounding.at ({ 67, false }).channel, 2);

    driver.controller (128, 123, 0, 2);
    driver.render (64);
    EXPECT_EQ (root(), -1);
    EXPECT_TRUE (held().empty());
}

TEST_F (Playing, MessagesForWhateverPlaysTheNotesAreLeftToItAndGarbageIsDropped)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool taken;
    };
    // taken is what handleMessage returns: true when the message stops here, false when it is left
    // for whatever plays the notes. Malformed messages count as taken so that they go no further.
    // All notes off returns false although the performer acts on it.
    const Case cases[] = {
        { "a note without its velocity", { 0x90, 60 }, true },
        { "a note with a data byte of 128", { 0x90, 0x80, 100 }, true },
        { "a controller without its value", { 0xb0, 64 }, true },
        { "nothing at all", {}, true },
        { "the sustain pedal", { 0xb0, 64, 127 }, true },
        { "pitch bend", { 0xe0, 0x28, 0x46 }, false },
        { "a program change", { 0xc0, 3 }, false },
        { "another controller", { 0xb0, 1, 90 }, false },
        { "all notes off, which also ends the chord here", { 0xb0, 123, 0 }, false },
        { "system exclusive", { 0xf0, 0x7e, 0xf7 }, false },
    };

    for (const auto& c : cases)
    {
        // A separate driver for each message, so one case can't affect the next.
        performerTests::PerformerDriver fresh;
        fresh.render (1);
        // Called directly instead of through the driver's timed events. For the empty case data()
        // may be null, so the length has to be checked before any byte is read.
        EXPECT_EQ (fresh.performer.handleMessage (c.bytes.data(), (int) c.bytes.size()), c.taken) << c.name;
        // No case holds a complete note-on, so a root or a played note would mean that a broken
        // message was taken for one.
        EXPECT_EQ (PerformerProbe::rootNote (fresh.performer), -1) << c.name;
        EXPECT_TRUE (fresh.sink.played.empty()) << c.name;
    }
}
