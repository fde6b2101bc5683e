/*
 * Takes a controller map through its MIDI Learn cycle: beginLearn arms one slot, handleMidi offers
 * it the messages that follow, and a capture writes the binding and puts learnSlot back to -1.
 * What handleMidi returns shows whether a message played a control, was swallowed or was passed
 * on. The last test runs handleMidi on a second thread while the main thread cancels the wait and
 * arms another.
 */
#include "ControllerMapTestSupport.h"

#include <atomic>
#include <random>
#include <thread>

using namespace controllerTests;

namespace
{
using ControllerMapLearn = MapTest;
} // namespace

TEST_F (ControllerMapLearn, KnobLearnsFromAControllerAndIgnoresNotes)
{
    bind (0, noteSource (10, 36));
    map.beginLearn (8);
    EXPECT_EQ (map.statusText(), "Move the control for Knob 1.");

    // A bound pad keeps playing while a knob waits, and an unbound note goes through; neither ends
    // the wait.
    EXPECT_EQ (map.handleMidi (noteOn (10, 36, 100), false), actionEvent (0, 100));
    EXPECT_EQ (map.handleMidi (noteOn (1, 50, 100), false), passed());
    EXPECT_EQ (map.learnSlot.load(), 8);

    // The capturing message is swallowed, so its value 3 does not reach the knob. Knobs start at
    // slot 8, which is why slot 8 reports as knob 0 in the event further down.
    EXPECT_EQ (map.handleMidi (cc (1, 24, 3), false), consumed());
    EXPECT_EQ (map.learnSlot.load(), -1);
    EXPECT_EQ (map.binding (8), ccSource (1, 24));
    EXPECT_EQ (map.profile.load(), Map::customProfile);
    EXPECT_EQ (map.statusText(), "Learned Knob 1. Ready to play.");

    // The very next message already uses the learned binding, before the next block's copy.
    EXPECT_EQ (map.handleMidi (cc (1, 24, 5), false), knobEvent (0, 5));
}

TEST_F (ControllerMapLearn, PadLearnsFromAPressAndSwallowsItsRelease)
{
    map.beginLearn (2);

    // A pad waits for a press: a controller value of 10 or a note-off leaves slot 2 armed, while
    // 127 captures.
    EXPECT_EQ (map.handleMidi (cc (4, 20, 10), false), passed());
    EXPECT_EQ (map.handleMidi (noteOff (4, 21), false), passed());
    EXPECT_EQ (map.learnSlot.load(), 2);

    EXPECT_EQ (map.handleMidi (cc (4, 20, 127), false), consumed());
    EXPECT_EQ (map.binding (2), ccSource (4, 20));
    // This release belongs to the swallowed press and must not get out alone. The press after it
    // is the first to trigger action 2.
    EXPECT_EQ (map.handleMidi (cc (4, 20, 0), false), consumed());
    EXPECT_EQ (map.handleMidi (cc (4, 20, 127), false), actionEvent (2, 127));

    map.beginLearn (3);
    EXPECT_EQ (map.handleMidi (noteOn (4, 60, 90), false), consumed());
    EXPECT_EQ (map.binding (3), noteSource (4, 60));
    EXPECT_EQ (map.handleMidi (noteOff (4, 60), true), consumed());
}

TEST_F (ControllerMapLearn, SourceInUseKeepsWaitingAndStillSwallowsTheRelease)
{
    bind (4, noteSource (10, 40));
    map.beginLearn (2);

    EXPECT_EQ (map.handleMidi (noteOn (10, 40, 100), false), consumed());
    EXPECT_EQ (map.status.load(), 3);
    EXPECT_EQ (map.statusText(), "That MIDI source already controls Action 5. Choose another source or clear it first.");
    EXPECT_EQ (map.learnSlot.load(), 2);
    EXPECT_EQ (map.binding (2), Binding {});
    EXPECT_EQ (map.handleMidi (noteOff (10, 40), true), consumed());

    // Relearning the slot's own source is no conflict.
    map.beginLearn (4);
    EXPECT_EQ (map.handleMidi (noteOn (10, 40, 100), false), consumed());
    EXPECT_EQ (map.statusText(), "Learned Action 5. Ready to play.");
}

TEST_F (ControllerMapLearn, ArmingAnotherSlotMovesTheWait)
{
    map.beginLearn (0);
    map.beginLearn (1);
    EXPECT_EQ (map.learnSlot.load(), 1);
    EXPECT_EQ (map.statusText(), "Move the control for Action 2.");

    for (auto slot : { -1, Map::strumSlot, 17 })
    {
        map.beginLearn (slot);
        EXPECT_EQ (map.learnSlot.load(), 1);
    }

    map.handleMidi (noteOn (1, 70, 100), false);
    EXPECT_EQ (map.binding (0), Binding {});
    EXPECT_EQ (map.binding (1), noteSource (1, 70));
}

TEST_F (ControllerMapLearn, LearnedKnobKeepsItsEncodingAndPickup)
{
    // Learning replaces channel and number, here 2/40 by 5/33, while mode 2 and the switched-off
    // pickup stay with the slot.
    bind (10, ccSource (2, 40, 2, false));
    map.beginLearn (10);
    map.handleMidi (cc (5, 33, 64), false);
    EXPECT_EQ (map.binding (10), ccSource (5, 33, 2, false));
}

TEST_F (ControllerMapLearn, CancelEndsTheWaitBeforeAnyCapture)
{
    map.beginLearn (8);
    map.cancelLearn();
    EXPECT_EQ (map.statusText(), "MIDI Learn cancelled.");

    EXPECT_EQ (map.handleMidi (cc (1, 24, 100), false), passed());
    EXPECT_EQ (map.binding (8), Binding {});
    EXPECT_EQ (map.profile.load(), Map::genericProfile);
}

TEST_F (ControllerMapLearn, ClearOfTheWaitingSlotEndsLearn)
{
    bind (1, noteSource (1, 61));
    map.beginLearn (1);
    map.clearBinding (1);
    EXPECT_EQ (map.learnSlot.load(), -1);
    EXPECT_EQ (map.binding (1), Binding {});
    EXPECT_EQ (map.statusText(), "Assignment cleared.");
}

TEST_F (ControllerMapLearn, IdleTextFollowsTheProfile)
{
    map.status = 7;
    EXPECT_EQ (map.statusText(), "Normal keyboard notes work immediately. Learn pads or knobs only if you want them.");

    map.selectAkai();
    EXPECT_EQ (map.statusText(), "Controller ready. Use momentary pads with Note Repeat off.");

    map.selectGeneric();
    map.beginLearn (3);
    ASSERT_TRUE (map.setBinding (3, noteSource (1, 1)).wasOk());
    EXPECT_EQ (map.statusText(), "Controller profile loaded. Sound presets will preserve these assignments.");
}

// A capture that started for a wait the message thread has since cancelled must neither bind
// nor end the wait armed after the cancel.
TEST_F (ControllerMapLearn, CaptureRacingACancelNeverEndsALaterWait)
{
    // The audio thread holds still while pauseRequest is odd, after acknowledging it.
    std::atomic<bool> stop { false };
    std::atomic<int> pauseRequest { 0 };
    std::atomic<int> pauseAcknowledged { 0 };

    std::thread audio ([&] {
        int number = 0;
        while (! stop.load())
        {
            const auto request = pauseRequest.load();
            if (request % 2 == 1)
            {
                // The acknowledgement is given between messages, so no capture is under way once
                // the main thread sees it.
                pauseAcknowledged = request;
                while (pauseRequest.load() == request)
                    std::this_thread::yield();
                continue;
            }

            map.syncAudioBindings();
            map.handleMidi (cc (1 + number % 16, number % 60, 100), false);
            number = (number + 1) % (16 * 60);
        }
    });

    std::minstd_rand random (7);
    auto failures = 0;

    for (int round = 0; round < 20000 && failures == 0; ++round)
    {
        // Clears the bindings of the round before, so slot 9 starts unassigned.
        map.selectGeneric();
        map.beginLearn (8);

        // Waits 0 to 63 turns so that the cancel can land at different points of a capture. The
        // fence keeps the compiler from dropping the empty loop.
        for (auto spin = random() % 64; spin > 0; --spin)
            std::atomic_signal_fence (std::memory_order_seq_cst);

        map.cancelLearn();
        map.beginLearn (9);

        // In the first round the count goes from 0 to 1 here and to 2 at the end, so each pause
        // has its own odd number and an old acknowledgement cannot match.
        const auto request = pauseRequest.fetch_add (1) + 1;
        while (pauseAcknowledged.load() != request)
            std::this_thread::yield();

        // An ended wait with slot 9 unassigned means that a capture begun for slot 8 ended it.
        // Slot 8 itself proves nothing, because a capture that finished before the cancel binds it
        // rightly.
        if (map.learnSlot.load() == -1 && map.binding (9).kind == Map::unassigned)
            ++failures;

        pauseRequest.fetch_add (1);
    }

    // The count is even here, so the audio thread is not held in its pause loop and gets to see
    // stop; otherwise join would never return.
    stop = true;
    audio.join();
    EXPECT_EQ (failures, 0);
}
