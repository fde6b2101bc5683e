/*
 * Checks the preset list, what a load overwrites or leaves alone, what the host hears of it and
 * how it stops sounding notes. Parameters are first moved away from the values expected after a
 * load, so that a value left untouched would show. Loading happens outside the audio callback; the
 * silence it asks for arrives only when the driver renders the next block.
 */
#include "HostListener.h"
#include "OfflineDriver.h"
#include "ProcessorProbe.h"
#include "TestParameters.h"

#include <gtest/gtest.h>

TEST (Presets, AreTheTwelveProgramsWithFixedNames)
{
    NuvelProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 12);
    EXPECT_EQ (processor.getProgramName (0), "01  First Light");
    EXPECT_EQ (processor.getProgramName (8), "09  Soft Circuit");
    // Program indexes outside 0 to 11 are clamped to the nearest end: -5 reads the first name and
    // 40 the last.
    EXPECT_EQ (processor.getProgramName (-5), "01  First Light");
    EXPECT_EQ (processor.getProgramName (40), "12  Bare Reed");

    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getProgramName (0), "01  First Light");
}

TEST (Presets, LoadSetsTheRecordTheExtensionAndTheFixedValues)
{
    NuvelProcessor processor;
    setParameter (processor, "inversion", 2.0f);
    setParameter (processor, "hold", 1.0f);
    setParameter (processor, "sixth", 1.0f);

    processor.setCurrentProgram (8); // Soft Circuit
    EXPECT_EQ (processor.getCurrentProgram(), 8);
    EXPECT_FLOAT_EQ (processor.value ("mode"), 5.0f);
    EXPECT_FLOAT_EQ (processor.value ("rate"), 1.0f);
    EXPECT_FLOAT_EQ (processor.value ("release"), 0.45f);
    EXPECT_FLOAT_EQ (processor.value ("inversion"), 0.0f);
    EXPECT_FLOAT_EQ (processor.value ("hold"), 0.0f);
    EXPECT_FLOAT_EQ (processor.value ("bassLevel"), 0.45f);
    for (const auto* id : { "sixth", "seventh", "major7", "ninth" })
        EXPECT_FLOAT_EQ (processor.value (id), 0.0f) << id;
    // No extension is selected, in agreement with the four switches just checked; the sixth set
    // above has been cleared.
    EXPECT_EQ (processor.selectedExtension.load(), -1);

    processor.loadPreset (3); // Sunday Reed
    EXPECT_FLOAT_EQ (processor.value ("major7"), 1.0f);
    EXPECT_FLOAT_EQ (processor.value ("ninth"), 0.0f);
    EXPECT_FLOAT_EQ (processor.value ("engine"), 2.0f);

    processor.loadPreset (99);
    EXPECT_EQ (processor.getCurrentProgram(), 11);
}

TEST (Presets, LeaveTempoSourceAndOutputAlone)
{
    NuvelProcessor processor;
    // All three differ from their defaults of 1, 120 and -9, so a load that reset them would be
    // noticed.
    setParameter (processor, "sync", 0.0f);
    setParameter (processor, "tempo", 77.0f);
    setParameter (processor, "volume", -20.0f);

    for (int i = 0; i < processor.getNumPrograms(); ++i)
        processor.loadPreset (i);

    EXPECT_FLOAT_EQ (processor.value ("sync"), 0.0f);
    EXPECT_FLOAT_EQ (processor.value ("tempo"), 77.0f);
    EXPECT_FLOAT_EQ (processor.value ("volume"), -20.0f);
}

TEST (Presets, ReloadingSendsAGestureForEveryValueEvenWithoutChange)
{
    NuvelProcessor processor;
    processor.loadPreset (4);

    // Attached after the first load, so only the reload is counted. Unlike setMidiParameter, a
    // preset load announces values that are already in place.
    HostListener host;
    processor.addListener (&host);
    processor.loadPreset (4);
    processor.removeListener (&host);

    // Ten sound and chord values and thirteen fixed ones; the extension is already selected.
    EXPECT_EQ (host.gestureBegins, 23);
    EXPECT_EQ (host.gestureEnds, 23);
    EXPECT_EQ (host.changes, 23);
}

TEST (Presets, ALoadSilencesAtTheNextBlockWithoutRebuildingTheChord)
{
    NuvelProcessor processor;
    OfflineDriver driver (processor, 48000.0, 64);
    driver.noteOn (0, 60);
    driver.render (64);
    ASSERT_FALSE (ProcessorProbe::heldChordNotes (processor).empty());

    processor.loadPreset (1);
    // The load only raises a flag here; the voices are dealt with when the following block is
    // processed.
    EXPECT_TRUE (processor.resetRequested.load());
    const auto audio = driver.render (64);

    // Note 60 was never released, yet the performer must forget it, or the chord would be built
    // again under the new preset.
    EXPECT_EQ (ProcessorProbe::rootNote (processor), -1);
    // Exactly zero over the whole block: the old voices leave no release tail.
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
    for (const auto& voice : ProcessorProbe::synth (processor).voices)
        EXPECT_FALSE (voice.active);
}
