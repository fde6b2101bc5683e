/*
 * Sends pad notes and knob controllers through a whole processor and checks what their bindings
 * change: parameters, the sounding chord, host notifications and the bindings themselves. Events
 * are queued at the driver's current position first and take effect when the next block is
 * rendered, so a render follows each press or turn. The later tests set legacy parameters, which
 * rebuild bindings at a block, and follow a knob that has picked up its parameter through
 * interruptions.
 */
#include "ControllerMapTestSupport.h"
#include "HostListener.h"
#include "OfflineDriver.h"
#include "performer/PerformerHarness.h"
#include "ProcessorProbe.h"
#include "TestParameters.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Map = instruments::ControllerMap;

constexpr int padChannel = 10;

// Slots 0 to 7 of the map are the pads and 8 to 15 the knobs. Each test starts from the Akai setup
// with plain triads.
struct ControllerActions : ::testing::Test
{
    NuvelProcessor processor;
    OfflineDriver driver { processor, 48000.0, 1 };

    ControllerActions()
    {
        // The ninth is on by default and would add a fourth note; without it, a major chord on 60
        // is exactly 60, 64, 67.
        setParameter (processor, "ninth", 0.0f);
        processor.controllerMap.selectAkai();
    }

    // Pads count from 0, so pad 5 sends note 41. The release falls one sample after the press,
    // which is why two samples must be rendered for both to be handled.
    void pressPad (int pad)
    {
        driver.noteOn (driver.renderedSamples(), 36 + pad, 100, padChannel);
        driver.noteOff (driver.renderedSamples() + 1, 36 + pad, padChannel);
        driver.render (2);
    }

    // Knobs also count from 0: knob 7 sends controller 31 on channel 1.
    void turnKnob (int knob, int value) { driver.controller (driver.renderedSamples(), 24 + knob, value, 1); driver.render (1); }
};
} // namespace

TEST_F (ControllerActions, AChordPadSetsChromaticAndItsQualityAndRebuildsTheChordAtOnce)
{
    // Starting in a major key makes the return to Chromatic visible. In the default key of C, the
    // chord on 60 is still C major.
    setParameter (processor, "keyMode", 1.0f);
    driver.noteOn (0, 60);
    driver.render (8);
    ASSERT_EQ (ProcessorProbe::heldChordNotes (processor), (std::vector<int> { 60, 64, 67 }));

    performerTests::RecordingSink played;
    processor.observeNotes (&played);
    // Eight samples are already rendered when the sink is attached, so it needs that offset for
    // its events to compare with stream position 8.
    played.blockStart = driver.renderedSamples();
    driver.noteOn (8, 37, 100, padChannel); // Action 2: Minor
    driver.render (1);

    EXPECT_FLOAT_EQ (processor.value ("keyMode"), 0.0f);
    EXPECT_FLOAT_EQ (processor.value ("chord"), 1.0f);
    EXPECT_EQ (ProcessorProbe::heldChordNotes (processor), (std::vector<int> { 60, 63, 67 }));
    ASSERT_FALSE (played.chordNotes (true).empty());
    EXPECT_EQ (played.chordNotes (true).front().sample, 8) << "rebuilt at the pad's own sample";
    // No release was sent for the pad, so a count of 0 cannot come from a matching note-off.
    EXPECT_EQ (ProcessorProbe::noteCount (processor, padChannel, 37), 0) << "the pad never reached the note input";
}

TEST_F (ControllerActions, AnExtensionPadTogglesItsExtension)
{
    pressPad (5); // Action 6: minor seventh
    EXPECT_EQ (processor.selectedExtension.load(), 1);
    EXPECT_FLOAT_EQ (processor.value ("seventh"), 1.0f);

    // The same pad again switches its extension off. The index falls to -1, meaning none, and no
    // other extension may come on in its place.
    pressPad (5);
    EXPECT_EQ (processor.selectedExtension.load(), -1);
    for (const auto* id : { "sixth", "seventh", "major7", "ninth" })
        EXPECT_FLOAT_EQ (processor.value (id), 0.0f) << id;
}

TEST_F (ControllerActions, APadThatChangesNothingDoesNotRetrigger)
{
    driver.noteOn (0, 60);
    driver.render (8);

    // Attached only after the chord has begun, so whatever it records would be a retrigger.
    performerTests::RecordingSink played;
    processor.observeNotes (&played);
    driver.noteOn (8, 36, 100, padChannel); // Action 1: Major, already set
    driver.render (4);

    EXPECT_TRUE (played.played.empty());
}

TEST_F (ControllerActions, ARelativeKnobAtTheMinimumStaysThereWithoutNotifying)
{
    // Slot 15 is knob 7. Encoding 1 is relative: 64 means no movement, so a value of 60 reads as
    // 60 - 64 = -4.
    ASSERT_TRUE (processor.controllerMap.setBinding (15, { Map::controlChange, 1, 31, 1, true }).wasOk());
    setParameter (processor, "volume", -36.0f);
    driver.render (1);

    // The listener joins after the setup, so the change to -36 dB is not counted.
    HostListener host;
    processor.addListener (&host);
    turnKnob (7, 60); // four ticks down in binary offset
    // The listener is a local that is destroyed before the fixture's processor, so it has to be
    // detached here.
    processor.removeListener (&host);

    EXPECT_FLOAT_EQ (processor.value ("volume"), -36.0f);
    EXPECT_EQ (host.changes, 0);
}

TEST_F (ControllerActions, AKnobValueIsSnappedToTheParameterStep)
{
    // Pickup is off because 77 / 127 lies far from the default tone of 0.48; with pickup the knob
    // would have to reach the current value before it acted.
    ASSERT_TRUE (processor.controllerMap.setBinding (8, { Map::controlChange, 1, 24, 0, false }).wasOk());
    driver.render (1);

    HostListener host;
    processor.addListener (&host);
    turnKnob (0, 77);
    processor.removeListener (&host);

    // 77 / 127 = 0.6063, stored on the tone parameter's 0.001 grid.
    EXPECT_FLOAT_EQ (processor.value ("tone"), 0.606f);
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_FLOAT_EQ (ProcessorProbe::soundSettings (processor).tone, 0.606f) << "heard in the same block";
}

TEST_F (ControllerActions, LegacyPadsReplaceALearnedProfileAtTheNextBlock)
{
    setParameter (processor, "pad2", 36.0f); // same note as pad 1: only the lower slot keeps it
    // The group switch makes the pad parameters count; the block that follows turns them into
    // bindings.
    setParameter (processor, "padEnabled", 1.0f);
    driver.render (1);

    EXPECT_EQ (processor.controllerMap.binding (0).number, 36);
    EXPECT_EQ (processor.controllerMap.binding (0).channel, 10);
    EXPECT_FALSE (processor.controllerMap.binding (0).pickup);
    // Slot 1 is left empty instead of sharing note 36 with slot 0, while slot 2 still gets its own
    // default, 38.
    EXPECT_EQ (processor.controllerMap.binding (1).kind, Map::unassigned);
    EXPECT_EQ (processor.controllerMap.binding (2).number, 38);
    EXPECT_EQ (processor.controllerMap.binding (8).number, 24) << "knob control is off: the knobs keep their setup";
    EXPECT_TRUE (processor.controllerMap.binding (8).pickup);
}

TEST_F (ControllerActions, ALegacyKnobOnAReservedControllerStaysUnassigned)
{
    // Controller 64 is the sustain pedal. Only slot 8 loses its binding; the other knobs keep
    // controllers 25 to 31.
    setParameter (processor, "knob1", 64.0f);
    setParameter (processor, "knobEnabled", 1.0f);
    driver.render (1);

    EXPECT_EQ (processor.controllerMap.binding (8).kind, Map::unassigned);
    for (int slot = 9; slot < 16; ++slot)
        EXPECT_EQ (processor.controllerMap.binding (slot).kind, Map::controlChange) << slot;
}

TEST (LegacyControllers, ATouchedLegacyParameterRebuildsOnlyTheGroupsSwitchedOn)
{
    struct Case
    {
        // Parameters set between two blocks, in this order; the flags tell which group must then
        // match its legacy parameters.
        std::vector<std::pair<const char*, float>> touched;
        bool padsFollow, knobsFollow;
    };

    const Case cases[] {
        { { { "knobMode", 2.0f } }, false, false },
        { { { "padChannel", 3.0f }, { "knob4", 90.0f } }, false, false },
        { { { "knobEnabled", 1.0f }, { "knobMode", 2.0f } }, false, true },
        { { { "padEnabled", 1.0f }, { "padChannel", 3.0f } }, true, false },
        { { { "padEnabled", 1.0f }, { "knobEnabled", 1.0f } }, true, true },
    };

    // One saved project with the Akai setup serves every case, so each processor starts from the
    // same restored map.
    juce::MemoryBlock akaiProject;
    {
        NuvelProcessor source;
        source.controllerMap.selectAkai();
        source.getStateInformation (akaiProject);
    }

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (i);
        NuvelProcessor processor;
        OfflineDriver driver (processor, 48000.0, 64);
        processor.setStateInformation (akaiProject.getData(), (int) akaiProject.getSize());
        // The restored state gets a block of its own before anything is touched, so the next block
        // meets only the case's changes.
        driver.render (64);

        for (const auto& [id, value] : cases[i].touched)
            setParameter (processor, id, value);
        driver.render (64);

        // A group that follows its legacy parameters has pickup off; the Akai setup has it on.
        const auto padChannel = (int) processor.value ("padChannel");
        const auto knobMode = (int) processor.value ("knobMode");
        for (int n = 0; n < 8; ++n)
        {
            // With the groups off, the second case must keep channel 10 and controller 27 although
            // padChannel is 3 and knob4 is 90. In the last case padChannel is still its default
            // 10, so only pickup tells a rebuilt pad from an Akai one.
            const Map::Binding pad { Map::note, cases[i].padsFollow ? padChannel : 10, 36 + n, 0, ! cases[i].padsFollow };
            const Map::Binding knob { Map::controlChange, 1, 24 + n, cases[i].knobsFollow ? knobMode : 0, ! cases[i].knobsFollow };
            EXPECT_EQ (processor.controllerMap.binding (n), pad) << "pad " << n;
            EXPECT_EQ (processor.controllerMap.binding (8 + n), knob) << "knob " << n;
        }

        const auto rebuilt = cases[i].padsFollow || cases[i].knobsFollow;
        EXPECT_EQ (processor.controllerMap.profileName(), rebuilt ? "Custom controller" : "Akai MPK mini IV");
    }
}

TEST_F (ControllerActions, APickedUpKnobStaysEngagedThroughResetsAndOtherSlotsEdits)
{
    FakePlayHead head;
    driver.usePlayHead (&head);

    // Each callback renders its own blocks, so the interruption has been handled before the knob
    // moves again. The transport stop needs two: one playing, one stopped.
    const std::pair<const char*, std::function<void()>> interruptions[] {
        { "transport stop", [&] { head.playing = true; driver.render (1); head.playing = false; driver.render (1); } },
        { "ALL OFF", [&] { processor.panicRequested = true; driver.render (1); } },
        { "reset request", [&] { processor.resetRequested = true; driver.render (1); } },
        { "another knob's format", [&] { ASSERT_TRUE (processor.controllerMap.setBinding (9, { Map::controlChange, 1, 25, 1, true }).wasOk()); driver.render (1); } },
        { "a pad learned", [&] {
              processor.controllerMap.beginLearn (3);
              driver.noteOn (driver.renderedSamples(), 50, 100, 5);
              driver.noteOff (driver.renderedSamples() + 1, 50, 5);
              driver.render (2);
              ASSERT_EQ (processor.controllerMap.binding (3).number, 50);
          } },
    };

    for (const auto& [name, interrupt] : interruptions)
        for (const int step : { 2, 3 })
        {
            SCOPED_TRACE (std::string (name) + ", step " + std::to_string (step));
            // Earlier rounds moved the tone and edited slots 3 and 9, so every round selects the
            // profile and sets the tone afresh.
            processor.controllerMap.selectAkai();
            setParameter (processor, "tone", 0.48f);
            driver.render (1);

            // Absolute with pickup: 61 / 127 lies within a step of 0.48 and picks the knob up.
            auto value = 61;
            for (; value < 67; value += step)
                turnKnob (0, value);
            // Step 2 sends 61, 63, 65 and step 3 sends 61, 64; both leave the loop at 67, so the
            // last value sent is value - step. The tolerance covers rounding to the 0.001 grid, at
            // most 0.0005.
            ASSERT_NEAR (processor.value ("tone"), (float) (value - step) / 127.0f, 0.0006f);

            interrupt();

            // A knob turned at a normal pace never comes within a step of the value again.
            for (const auto end = value + 4 * step; value < end; value += step)
            {
                // Step 2 now sends 67, 69, 71, 73. A knob that had lost its pickup would leave the
                // tone at 65 / 127 and fail on the first of them.
                turnKnob (0, value);
                EXPECT_NEAR (processor.value ("tone"), (float) value / 127.0f, 0.0006f) << value;
            }
        }
}
