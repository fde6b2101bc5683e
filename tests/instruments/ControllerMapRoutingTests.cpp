/*
 * Feeds MIDI messages to a controller map and checks the event that comes back: an action, a knob
 * or strum move, a swallowed message, or one passed on. Tests bind sources to slots first, then
 * send messages in order. The map remembers presses it has taken, so an expected result often
 * depends on the steps before it. Tests that edit bindings directly on the map call
 * syncAudioBindings before routing more messages.
 */
#include "ControllerMapTestSupport.h"

#include <vector>

using namespace controllerTests;

namespace
{
struct Step
{
    juce::MidiMessage message;
    Event expected;
    // Given to handleMidi as its second argument. It settles who gets a note-off when the map took
    // no matching press.
    bool keyboardHoldsNote = false;
};

class ControllerMapRouting : public MapTest
{
protected:
    void play (const std::vector<Step>& steps)
    {
        // A mismatch does not stop the loop, so later failures may just follow from the first one.
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_EQ (map.handleMidi (steps[i].message, steps[i].keyboardHoldsNote), steps[i].expected)
                << "step " << i << ": " << steps[i].message.getDescription();
    }
};

juce::MidiMessage raw (std::initializer_list<juce::uint8> bytes)
{
    // The vector dies on return, which is fine because juce::MidiMessage copies the bytes.
    const std::vector<juce::uint8> data (bytes);
    return juce::MidiMessage (data.data(), (int) data.size());
}
} // namespace

TEST_F (ControllerMapRouting, MalformedForeignAndUnboundMessagesPass)
{
    bind (0, noteSource (1, 36));
    bind (8, ccSource (1, 24));

    // Each step misses in one way: a missing byte, a data byte above 127 (0x80 | 36 is 164),
    // another message type, channel or number, or a note with the number of the bound CC.
    play ({
        { raw ({ 0x90, 36 }), passed() },
        { raw ({ 0x90, 0x80 | 36, 100 }), passed() },
        { raw ({ 0xb0, 24, 0x80 }), passed() },
        { juce::MidiMessage::programChange (1, 36), passed() },
        { juce::MidiMessage::pitchWheel (1, 8192), passed() },
        { juce::MidiMessage::aftertouchChange (1, 36, 100), passed() },
        { noteOn (2, 36, 100), passed() },
        { noteOn (1, 37, 100), passed() },
        { noteOff (1, 37), passed() },
        { cc (1, 25, 127), passed() },
        { noteOn (1, 24, 100), passed() },
    });
}

TEST_F (ControllerMapRouting, NotePadActsOncePerPressAndSwallowsItsRelease)
{
    bind (4, noteSource (10, 36));

    // A second note-on while the pad is down does not fire again. Velocity 0 counts as a release,
    // so the press at 80 fires. The last release is swallowed although the keyboard holds the
    // note, because the map took that press.
    play ({
        { noteOn (10, 36, 90), actionEvent (4, 90) },
        { noteOn (10, 36, 100), consumed() },
        { noteOff (10, 36), consumed() },
        { noteOn (10, 36, 70), actionEvent (4, 70) },
        { noteOn (10, 36, 0), consumed() },
        { noteOn (10, 36, 80), actionEvent (4, 80) },
        { noteOff (10, 36), consumed(), true },
    });
}

TEST_F (ControllerMapRouting, ReleaseOfAKeyHeldBeforeBindingGoesToWhoeverHoldsIt)
{
    bind (0, noteSource (1, 60));

    // The map took no press here. Passing the release on while the keyboard holds the note keeps
    // that note from hanging.
    play ({
        { noteOff (1, 60), passed(), true },
        { noteOn (1, 60, 0), passed(), true },
        { noteOff (1, 60), consumed(), false },
    });
}

TEST_F (ControllerMapRouting, ControlChangePadTriggersOnRisingPressOnly)
{
    bind (2, ccSource (3, 20));

    std::vector<Step> steps {
        { cc (3, 20, 127), actionEvent (2, 127) },
        { cc (3, 20, 127), consumed() },
        { cc (3, 20, 0), consumed() },
    };

    // After the release to 0, climbing through 1 to 63 must not fire; 64 is the first value that
    // counts as a press.
    for (int value = 1; value < 64; ++value)
        steps.push_back ({ cc (3, 20, value), consumed() });

    steps.push_back ({ cc (3, 20, 64), actionEvent (2, 64) });
    steps.push_back ({ cc (3, 20, 63), consumed() });
    play (steps);
}

TEST_F (ControllerMapRouting, KnobsReportEveryValue)
{
    bind (13, ccSource (2, 30, 1));

    // Slots 8 and up are knobs, so slot 13 is knob 5. Unlike a pad, a repeated 127 is reported
    // again.
    play ({
        { cc (2, 30, 0), knobEvent (5, 0) },
        { cc (2, 30, 63), knobEvent (5, 63) },
        { cc (2, 30, 64), knobEvent (5, 64) },
        { cc (2, 30, 127), knobEvent (5, 127) },
        { cc (2, 30, 127), knobEvent (5, 127) },
        { noteOn (2, 30, 100), passed() },
    });
}

TEST_F (ControllerMapRouting, LowestSlotWinsAndStrumPlateNeedsOne)
{
    // Routing never meets duplicates through the editing calls, but replaced maps are not checked.
    Map::Bindings bindings {};
    bindings[5] = noteSource (1, 40);
    bindings[1] = noteSource (1, 40);
    bindings[Map::strumSlot] = ccSource (1, 1);
    map.replaceBindings (bindings, Map::customProfile);
    map.syncAudioBindings();

    EXPECT_EQ (map.handleMidi (noteOn (1, 40, 99), false), actionEvent (1, 99));
    EXPECT_EQ (map.handleMidi (cc (1, 1, 50), false), passed());

    Map withStrumPlate { "Nuvel", true, temporary.file ("strum.json") };
    ASSERT_TRUE (withStrumPlate.setBinding (Map::strumSlot, ccSource (1, 1)).wasOk());
    withStrumPlate.syncAudioBindings();
    EXPECT_EQ (withStrumPlate.handleMidi (cc (1, 1, 50), false), (Event { Map::strum, 0, 50 }));
    EXPECT_EQ (withStrumPlate.handleMidi (cc (1, 1, 0), false), (Event { Map::strum, 0, 0 }));
}

TEST_F (ControllerMapRouting, TakenPressOwnsItsReleaseAcrossRebindingAndHeldFlagReset)
{
    bind (0, noteSource (10, 36));
    bind (1, ccSource (10, 20));

    EXPECT_EQ (map.handleMidi (noteOn (10, 36, 100), false).type, Map::action);
    EXPECT_EQ (map.handleMidi (cc (10, 20, 127), false).type, Map::action);

    map.clearBinding (0);
    ASSERT_TRUE (map.setBinding (3, noteSource (10, 50)).wasOk());
    map.clearBinding (1);
    map.syncAudioBindings();
    map.clearHeldFlags();

    // The first release of each control is swallowed though its slot is now empty. That uses up
    // the ownership, so an identical second release passes.
    play ({
        { noteOff (10, 36), consumed(), true },
        { cc (10, 20, 0), consumed() },
        { noteOff (10, 36), passed(), true },
        { cc (10, 20, 0), passed() },
    });
}

TEST_F (ControllerMapRouting, ChannelAndRoutingResetsForgetOwnedReleases)
{
    bind (0, noteSource (10, 36));
    bind (1, noteSource (11, 36));

    map.handleMidi (noteOn (10, 36, 100), false);
    map.handleMidi (noteOn (11, 36, 100), false);
    // Only channel 10 is forgotten; the press on channel 11 still owns its release.
    map.clearChannel (10);
    EXPECT_EQ (map.handleMidi (noteOff (10, 36), true), passed());
    EXPECT_EQ (map.handleMidi (noteOff (11, 36), true), consumed());

    map.handleMidi (noteOn (11, 36, 100), false);
    map.clearRouting();
    EXPECT_EQ (map.handleMidi (noteOff (11, 36), true), passed());
    // The bindings outlive clearRouting, so the pad acts again.
    EXPECT_EQ (map.handleMidi (noteOn (11, 36, 100), false), actionEvent (1, 100));
}

TEST_F (ControllerMapRouting, SaturatedPressCounterStillSwallowsReleasesUntilEmpty)
{
    bind (0, noteSource (1, 36));
    constexpr int maxHolds = 65535;

    for (int press = 0; press < maxHolds + 10; ++press)
    {
        map.handleMidi (noteOn (1, 36, 100), false);
        // Without this, later note-ons would be repeats of a held pad instead of new presses.
        map.clearHeldFlags();
    }

    // 65545 presses were sent, but the count stops at 65535 instead of wrapping to a small number,
    // so exactly 65535 releases are swallowed.
    for (int release = 0; release < maxHolds; ++release)
        ASSERT_EQ (map.handleMidi (noteOff (1, 36), true), consumed()) << release;

    EXPECT_EQ (map.handleMidi (noteOff (1, 36), true), passed());
}

TEST_F (ControllerMapRouting, ReservedControllersAlwaysPassEvenWhileLearning)
{
    for (auto number : { 64, 120, 121, 123, 127 })
    {
        EXPECT_EQ (map.handleMidi (cc (1, number, 127), false), passed()) << number;
        EXPECT_EQ (map.status.load(), 0);
    }

    map.beginLearn (8);

    for (auto number : { 64, 120, 121, 123, 127 })
    {
        // Reset before each message, so the 4 expected below must come from this controller and
        // not from the previous one.
        map.status = 1;
        EXPECT_EQ (map.handleMidi (cc (1, number, 127), false), passed()) << number;
        EXPECT_EQ (map.status.load(), 4) << number;
        EXPECT_EQ (map.learnSlot.load(), 8);
    }

    EXPECT_EQ (map.statusText(), "CC64 and CC120-127 remain reserved for sustain and channel commands. Choose another control.");
}
