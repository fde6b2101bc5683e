#include "HostListener.h"
#include "ProcessorProbe.h"
#include "TestParameters.h"
#include "VoiceLog.h"

#include <gtest/gtest.h>

namespace
{
using Map = instruments::ControllerMap;

constexpr int padChannel = 10;

struct ControllerActions : ::testing::Test
{
    NuvelProcessor processor;
    OfflineDriver driver { processor, 48000.0, 1 };

    ControllerActions()
    {
        setParameter (processor, "ninth", 0.0f);
        processor.controllerMap.selectAkai();
    }

    void pressPad (int pad)
    {
        driver.noteOn (driver.renderedSamples(), 36 + pad, 100, padChannel);
        driver.noteOff (driver.renderedSamples() + 1, 36 + pad, padChannel);
        driver.render (2);
    }

    void turnKnob (int knob, int value) { driver.controller (driver.renderedSamples(), 24 + knob, value, 1); driver.render (1); }
};
} // namespace

TEST_F (ControllerActions, AChordPadSetsChromaticAndItsQualityAndRebuildsTheChordAtOnce)
{
    setParameter (processor, "keyMode", 1.0f);
    driver.noteOn (0, 60);
    driver.render (8);
    ASSERT_EQ (ProcessorProbe::heldChordNotes (processor), (std::vector<int> { 60, 64, 67 }));

    VoiceLog log (processor, driver);
    driver.noteOn (8, 37, 100, padChannel); // Action 2: Minor
    log.render (1);

    EXPECT_FLOAT_EQ (processor.chords.value ("keyMode"), 0.0f);
    EXPECT_FLOAT_EQ (processor.chords.value ("chord"), 1.0f);
    EXPECT_EQ (ProcessorProbe::heldChordNotes (processor), (std::vector<int> { 60, 63, 67 }));
    ASSERT_FALSE (log.chordEvents (true).empty());
    EXPECT_EQ (log.chordEvents (true).front().sample, 8) << "rebuilt at the pad's own sample";
    EXPECT_EQ (ProcessorProbe::noteCount (processor, padChannel, 37), 0) << "the pad never reached the note input";
}

TEST_F (ControllerActions, AnExtensionPadTogglesItsExtension)
{
    pressPad (5); // Action 6: minor seventh
    EXPECT_EQ (processor.chords.selectedExtension.load(), 1);
    EXPECT_FLOAT_EQ (processor.chords.value ("seventh"), 1.0f);

    pressPad (5);
    EXPECT_EQ (processor.chords.selectedExtension.load(), -1);
    for (const auto* id : { "sixth", "seventh", "major7", "ninth" })
        EXPECT_FLOAT_EQ (processor.chords.value (id), 0.0f) << id;
}

TEST_F (ControllerActions, APadThatChangesNothingDoesNotRetrigger)
{
    driver.noteOn (0, 60);
    driver.render (8);

    VoiceLog log (processor, driver);
    driver.noteOn (8, 36, 100, padChannel); // Action 1: Major, already set
    log.render (4);

    EXPECT_TRUE (log.events.empty());
}

TEST_F (ControllerActions, ARelativeKnobAtTheMinimumStaysThereWithoutNotifying)
{
    ASSERT_TRUE (processor.controllerMap.setBinding (15, { Map::controlChange, 1, 31, 1, true }).wasOk());
    setParameter (processor, "volume", -36.0f);
    driver.render (1);

    HostListener host;
    processor.addListener (&host);
    turnKnob (7, 60); // four ticks down in binary offset
    processor.removeListener (&host);

    EXPECT_FLOAT_EQ (processor.chords.value ("volume"), -36.0f);
    EXPECT_EQ (host.changes, 0);
}

TEST_F (ControllerActions, AKnobValueIsSnappedToTheParameterStep)
{
    ASSERT_TRUE (processor.controllerMap.setBinding (8, { Map::controlChange, 1, 24, 0, false }).wasOk());
    driver.render (1);

    HostListener host;
    processor.addListener (&host);
    turnKnob (0, 77);
    processor.removeListener (&host);

    // 77 / 127 = 0.6063, stored on the tone parameter's 0.001 grid.
    EXPECT_FLOAT_EQ (processor.chords.value ("tone"), 0.606f);
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_FLOAT_EQ (ProcessorProbe::soundSettings (processor).tone, 0.606f) << "heard in the same block";
}

TEST_F (ControllerActions, LegacyPadsReplaceALearnedProfileAtTheNextBlock)
{
    setParameter (processor, "pad2", 36.0f); // same note as pad 1: only the lower slot keeps it
    setParameter (processor, "padEnabled", 1.0f);
    driver.render (1);

    EXPECT_EQ (processor.controllerMap.binding (0).number, 36);
    EXPECT_EQ (processor.controllerMap.binding (0).channel, 10);
    EXPECT_FALSE (processor.controllerMap.binding (0).pickup);
    EXPECT_EQ (processor.controllerMap.binding (1).kind, Map::unassigned);
    EXPECT_EQ (processor.controllerMap.binding (2).number, 38);
    EXPECT_EQ (processor.controllerMap.binding (8).kind, Map::unassigned) << "knob control is off";
}

TEST_F (ControllerActions, ALegacyKnobOnAReservedControllerStaysUnassigned)
{
    setParameter (processor, "knob1", 64.0f);
    setParameter (processor, "knobEnabled", 1.0f);
    driver.render (1);

    EXPECT_EQ (processor.controllerMap.binding (8).kind, Map::unassigned);
    for (int slot = 9; slot < 16; ++slot)
        EXPECT_EQ (processor.controllerMap.binding (slot).kind, Map::controlChange) << slot;
}
