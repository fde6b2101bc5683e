/*
 * Loads the twelve programs by index and checks what each load leaves behind: parameter values,
 * the selected extension, the gestures a host hears, and the state of the voices. Each test builds
 * its own processor, so nothing carries over between tests. Inside the table test one processor
 * takes every program in turn, so each load has to overwrite the one before it. The last test
 * works from the outside instead, comparing digests of a rendered phrase for both plug-ins with
 * stored numbers.
 */
#include "HostListener.h"
#include "OfflineDriver.h"
#include "PhraseDigest.h"
#include "ProcessorProbe.h"
#include "TestParameters.h"

#include <gtest/gtest.h>

TEST (Presets, AreTheTwelveProgramsWithFixedNames)
{
    NuvelProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 12);
    EXPECT_EQ (processor.getProgramName (0), "01  First Light");
    EXPECT_EQ (processor.getProgramName (8), "09  Soft Circuit");
    // An index outside the list is clamped, not refused: -5 gives the name of program 0 and 40
    // that of program 11.
    EXPECT_EQ (processor.getProgramName (-5), "01  First Light");
    EXPECT_EQ (processor.getProgramName (40), "12  Bare Reed");

    // The call is accepted but has no effect on the name, so a host that tries to rename a program
    // still sees the fixed one.
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getProgramName (0), "01  First Light");
}

TEST (Presets, EachLoadSetsItsRecordItsExtensionAndTheFixedValues)
{
    struct Record
    {
        const char* name;
        float engine, chord, mode, tone, colour, attack, release, chorus, delay, reverb;
        int extension;
    };

    // These index the extensions array below: 2 is "major7" and 3 is "ninth". -1 matches no index,
    // so a record with none expects all four switches off.
    constexpr int none = -1, major7 = 2, ninth = 3;
    const Record records[] = {
        { "01  First Light",   0, 0, 0, 0.48f, 0.34f, 0.035f, 1.6f,  0.32f, 0.12f, 0.3f,  ninth },
        { "02  Velvet Rooms",  0, 1, 0, 0.32f, 0.48f, 0.12f,  2.8f,  0.48f, 0.17f, 0.44f, ninth },
        { "03  Glass Garden",  1, 0, 0, 0.62f, 0.42f, 0.006f, 2.5f,  0.2f,  0.22f, 0.38f, ninth },
        { "04  Sunday Reed",   2, 0, 0, 0.54f, 0.33f, 0.004f, 0.65f, 0.18f, 0.04f, 0.18f, major7 },
        { "05  Slow Bloom",    0, 0, 0, 0.38f, 0.55f, 0.9f,   4.2f,  0.58f, 0.1f,  0.5f,  ninth },
        { "06  Satellite",     1, 1, 2, 0.66f, 0.58f, 0.008f, 0.7f,  0.18f, 0.36f, 0.34f, ninth },
        { "07  Paper Strum",   2, 0, 1, 0.67f, 0.44f, 0.003f, 1.2f,  0.12f, 0.18f, 0.25f, ninth },
        { "08  Midnight Tape", 2, 1, 0, 0.31f, 0.65f, 0.009f, 1.2f,  0.42f, 0.19f, 0.3f,  ninth },
        { "09  Soft Circuit",  0, 1, 5, 0.54f, 0.38f, 0.01f,  0.45f, 0.35f, 0.24f, 0.22f, none },
        { "10  Tide Pools",    1, 3, 4, 0.44f, 0.3f,  0.03f,  1.4f,  0.3f,  0.32f, 0.48f, ninth },
        { "11  Open Windows",  0, 2, 1, 0.63f, 0.42f, 0.02f,  1.7f,  0.3f,  0.16f, 0.28f, ninth },
        { "12  Bare Reed",     2, 0, 0, 0.5f,  0.24f, 0.003f, 0.5f,  0.0f,  0.0f,  0.09f, none },
    };

    // The scrambled value differs from the fixed one in each row, so a load that skipped a
    // parameter would leave the wrong value to be found. "rate", for example, goes to 3 and must
    // come back as 1.
    struct Fixed { const char* id; float value, scrambled; };
    const Fixed fixedValues[] = {
        { "keyMode", 0, 2 }, { "key", 0, 7 }, { "inversion", 0, 2 }, { "spread", 0, 2 }, { "octave", 0, -1 },
        { "voiceLead", 0, 1 }, { "hold", 0, 1 }, { "bass", 1, 0 }, { "bassOctave", -2, 0 }, { "bassLevel", 0.45f, 0.9f },
        { "rate", 1, 3 }, { "strum", 28, 90 }, { "gate", 0.72f, 0.2f },
    };
    const char* extensions[] = { "sixth", "seventh", "major7", "ninth" };

    NuvelProcessor processor;

    for (int index = 0; index < 12; ++index)
    {
        const auto& record = records[index];
        SCOPED_TRACE (record.name);

        // Scrambled again for every program, because the load before it has already put the fixed
        // values back.
        for (const auto& fixed : fixedValues)
            setParameter (processor, fixed.id, fixed.scrambled);
        // No record uses the sixth, so each load must switch it off as well as set its own
        // extension.
        setParameter (processor, "sixth", 1.0f);

        processor.loadPreset (index);

        EXPECT_EQ (processor.getProgramName (index), record.name);
        EXPECT_EQ (processor.getCurrentProgram(), index);

        const std::pair<const char*, float> values[] = {
            { "engine", record.engine }, { "chord", record.chord }, { "mode", record.mode },
            { "tone", record.tone }, { "colour", record.colour }, { "attack", record.attack }, { "release", record.release },
            { "chorus", record.chorus }, { "delay", record.delay }, { "reverb", record.reverb },
        };
        for (const auto& [id, expected] : values)
            EXPECT_NEAR (processor.value (id), expected, 1.0e-6f) << id;

        // The choice is held twice, as an index and as four switches, and the two must agree. For
        // Sunday Reed the index is 2, so "major7" reads 1 and the other three read 0.
        EXPECT_EQ (processor.selectedExtension.load(), record.extension);
        for (int extension = 0; extension < 4; ++extension)
            EXPECT_FLOAT_EQ (processor.value (extensions[extension]), extension == record.extension ? 1.0f : 0.0f) << extensions[extension];

        for (const auto& fixed : fixedValues)
            EXPECT_NEAR (processor.value (fixed.id), fixed.value, 1.0e-6f) << fixed.id;
    }

    // Loading clamps as the names do: 99 loads program 11 and -3 loads program 0.
    processor.loadPreset (99);
    EXPECT_EQ (processor.getCurrentProgram(), 11);
    processor.loadPreset (-3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (Presets, LeaveTempoSourceAndOutputAlone)
{
    NuvelProcessor processor;
    // These three ids are in neither table of the test above. All twelve loads run over them
    // before the check, so one program that touched them would be enough to fail it.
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
    // Loaded once before the listener is added, so the second load finds its values in place and
    // the counts cover that repeat alone.
    processor.loadPreset (4);

    HostListener host;
    processor.addListener (&host);
    processor.loadPreset (4);
    // The listener is declared after the processor and so is destroyed first; removing it keeps
    // the processor from holding a pointer to a dead object.
    processor.removeListener (&host);

    // Ten sound and chord values and fifteen fixed ones; the extension is already selected.
    EXPECT_EQ (host.gestureBegins, 25);
    EXPECT_EQ (host.gestureEnds, 25);
    EXPECT_EQ (host.changes, 25);
}

TEST (Presets, ALoadSilencesAtTheNextBlockWithoutRebuildingTheChord)
{
    NuvelProcessor processor;
    OfflineDriver driver (processor, 48000.0, 64);
    driver.noteOn (0, 60);
    driver.render (64);
    // Without a chord sounding here, the checks for silence below would pass without showing
    // anything.
    ASSERT_FALSE (ProcessorProbe::heldChordNotes (processor).empty());

    processor.loadPreset (1);
    // The load itself only raises this flag; the voices are cleared when the next block is
    // rendered. No note-off is sent for key 60, so a root of -1 after that block shows that the
    // key did not bring the chord back.
    EXPECT_TRUE (processor.resetRequested.load());
    const auto audio = driver.render (64);

    EXPECT_EQ (ProcessorProbe::rootNote (processor), -1);
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
    for (const auto& voice : ProcessorProbe::synth (processor).voices)
        EXPECT_FALSE (voice.active);
}

TEST (Presets, EachPlaysAsItAlwaysHasThroughBothPlugIns)
{
    // What the phrase gave with each program, under a host whose transport runs at 96 beats per
    // minute and says nothing of where it is: Nuvel's samples and Nuvel Chords' MIDI.
    constexpr std::array<std::pair<uint64_t, uint64_t>, 12> digests { {
        { 12161167242845973399ull, 13934300330733412530ull }, { 4051923356209857482ull, 15354688083519534362ull },
        { 12982345569398260428ull, 13934300330733412530ull }, { 11615944765612360856ull, 5238267660811011498ull },
        { 10108419854613817528ull, 13934300330733412530ull }, { 7344835951516188259ull, 8542827097392874817ull },
        { 999204180832413849ull, 7611605677026979574ull }, { 14914263307938987349ull, 15354688083519534362ull },
        { 5847322021604351079ull, 16706593485704073353ull }, { 11293794632450690465ull, 8542827097392874817ull },
        { 11860146356186272573ull, 3055756718460894594ull }, { 2342148457161528746ull, 2295777702960144973ull },
    } };

    FakePlayHead head;
    head.playing = true;
    head.bpm = 96.0;

    for (int program = 0; program < 12; ++program)
    {
        // New processors for every program keep the sound and state of one program out of the
        // digest of the next.
        NuvelProcessor nuvel { juce::File() };
        nuvel.setCurrentProgram (program);
        NuvelChordsProcessor chords { juce::File() };
        chords.setCurrentProgram (program);

        // First Light, Glass Garden and Slow Bloom have the same MIDI digest: they share chord,
        // mode and extension and differ in engine and sound values.
        EXPECT_EQ (phraseDigest::nuvelDigest (nuvel, &head), digests[(size_t) program].first) << nuvel.getProgramName (program);
        EXPECT_EQ (phraseDigest::chordsDigest (chords, &head), digests[(size_t) program].second) << chords.getProgramName (program);
    }
}
