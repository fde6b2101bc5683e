/*
 * Plays keys, pedals and channel messages into a processor and checks which chord is held, from
 * which root and at what velocity. The newest key still down supplies the root; hold and the
 * sustain pedal can keep a chord after its key is released. Event times count from the start of
 * the stream and go on across renders, so each test queues events at or after the samples already
 * rendered.
 */
#include "TestParameters.h"
#include "VoiceLog.h"

#include <gtest/gtest.h>

namespace
{
using Notes = std::vector<int>;

struct Playing : ::testing::Test
{
    NuvelProcessor processor;
    OfflineDriver driver { processor, 48000.0, 64 };

    // Without the default ninth a held chord is a triad, and the expected lists need three notes
    // only.
    Playing() { setParameter (processor, "ninth", 0.0f); }

    Notes held() const { return ProcessorProbe::heldChordNotes (processor); }
    int root() const { return ProcessorProbe::rootNote (processor); }
};
} // namespace

TEST_F (Playing, TheLastKeyStillDownWinsAtItsOwnVelocity)
{
    // The two velocities differ, so the return to this key shows that each key's own velocity is
    // remembered: 50, not the later 120.
    driver.noteOn (0, 60, 50);
    driver.noteOn (100, 64, 120);
    driver.render (200);
    EXPECT_EQ (held(), (Notes { 64, 68, 71 }));

    driver.noteOff (200, 64);
    driver.render (100);
    EXPECT_EQ (held(), (Notes { 60, 64, 67 }));
    EXPECT_FLOAT_EQ (ProcessorProbe::chordVelocity (processor), 50.0f / 127.0f);

    driver.noteOff (300, 60);
    driver.render (100);
    EXPECT_TRUE (held().empty());
    EXPECT_TRUE (ProcessorProbe::heldBassNotes (processor).empty());
    // The root is -1 when nothing sounds, both in the note input and in the value published by the
    // chords object.
    EXPECT_EQ (root(), -1);
    EXPECT_EQ (processor.chords.soundingRoot.load(), -1);
}

TEST_F (Playing, ReleasingAKeyThatIsNotTheRootChangesNothingAudible)
{
    driver.noteOn (0, 60);
    driver.noteOn (10, 64);
    driver.render (64);
    // A copy, because the voices change while rendering; a reference would compare them with
    // themselves.
    const auto before = ProcessorProbe::synth (processor).voices;

    driver.noteOff (64, 60);
    driver.render (64);

    const auto& after = ProcessorProbe::synth (processor).voices;
    for (size_t v = 0; v < after.size(); ++v)
        EXPECT_EQ (after[v].gate, before[v].gate) << "voice " << v;
    EXPECT_EQ (root(), 64);
}

TEST_F (Playing, BassNoteIsFoldedIntoItsRange)
{
    // Two octaves below 60 is 36. For key 20 the same shift gives -4, which is no MIDI note, and
    // folding by octaves brings it back to 20. As 8 is not used, the range must begin above it.
    setParameter (processor, "bassOctave", -2.0f);
    driver.noteOn (0, 60);
    driver.render (64);
    EXPECT_EQ (ProcessorProbe::heldBassNotes (processor), (Notes { 36 }));

    driver.noteOn (64, 20);
    driver.render (64);
    EXPECT_EQ (ProcessorProbe::heldBassNotes (processor), (Notes { 20 }));
}

TEST_F (Playing, HoldKeepsTheChordUntilItIsSwitchedOff)
{
    setParameter (processor, "hold", 1.0f);
    driver.noteOn (0, 60);
    // The release falls inside the block, yet the chord must outlast it because hold is on.
    driver.noteOff (32, 60);
    driver.render (128);
    EXPECT_EQ (held(), (Notes { 60, 64, 67 }));

    setParameter (processor, "hold", 0.0f);
    driver.render (64);
    EXPECT_TRUE (held().empty());
    EXPECT_EQ (root(), -1);
}

TEST_F (Playing, SwitchingHoldOffWhileTheRootIsDownKeepsTheChord)
{
    setParameter (processor, "hold", 1.0f);
    driver.noteOn (0, 60);
    driver.render (64);

    setParameter (processor, "hold", 0.0f);
    driver.render (64);
    // Hold is no longer needed here, as the root key itself still carries the chord until its
    // release.
    EXPECT_EQ (held(), (Notes { 60, 64, 67 }));

    driver.noteOff (128, 60);
    driver.render (64);
    EXPECT_TRUE (held().empty());
}

TEST_F (Playing, SwitchingHoldOffAfterTheRootWasReleasedResumesTheNewestKeyStillDown)
{
    setParameter (processor, "hold", 1.0f);
    driver.noteOn (0, 60, 40);
    driver.noteOn (10, 64, 120);
    // The root is released while the older key 60 stays down; hold delays the return to it until
    // the switch goes off.
    driver.noteOff (20, 64);
    driver.render (64);
    EXPECT_EQ (held(), (Notes { 64, 68, 71 })) << "hold keeps the released root's chord";

    setParameter (processor, "hold", 0.0f);
    driver.render (64);
    EXPECT_EQ (held(), (Notes { 60, 64, 67 }));
    EXPECT_FLOAT_EQ (ProcessorProbe::chordVelocity (processor), 40.0f / 127.0f);
}

TEST_F (Playing, SustainActsOnlyOnTheRootsChannel)
{
    // The pedal is controller 64, and its state is kept for each channel. Keys without a stated
    // channel play on channel 1.
    driver.controller (0, 64, 127, 2);
    driver.noteOn (0, 60);
    driver.noteOff (10, 60);
    driver.render (64);
    EXPECT_TRUE (held().empty()) << "the pedal of channel 2 does not hold a root on channel 1";

    driver.controller (64, 64, 127, 1);
    driver.noteOn (64, 62);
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

    // Controller 121 lifts the pedal, but a key that is down needs no pedal, so the chord stays.
    driver.controller (64, 121, 0, 1);
    driver.render (64);
    EXPECT_FALSE (ProcessorProbe::sustainDown (processor, 1));
    EXPECT_EQ (held(), (Notes { 60, 64, 67 })) << "the root key is still down";

    // The pedal goes down again two samples before the key is released, so from here on only the
    // pedal holds the chord.
    driver.controller (128, 64, 127, 1);
    driver.noteOff (130, 60);
    driver.render (64);
    ASSERT_EQ (held(), (Notes { 60, 64, 67 })) << "the pedal holds the released root";

    driver.controller (192, 121, 0, 2);
    driver.render (64);
    EXPECT_EQ (held(), (Notes { 60, 64, 67 })) << "a reset on another channel changes nothing";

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
    // Presses of one key are counted: two presses less one release leave 1, and the chord ends at
    // 0.
    EXPECT_EQ (ProcessorProbe::noteCount (processor, 1, 60), 1);

    driver.noteOff (64, 60);
    driver.render (64);
    EXPECT_TRUE (held().empty());
}

TEST_F (Playing, NoteOnWithVelocityZeroIsANoteOff)
{
    driver.noteOn (0, 60);
    // Built as a raw message with status 0x90, so the processor itself must read velocity 0 as a
    // release.
    driver.addEvent (10, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0));
    driver.render (64);
    EXPECT_TRUE (held().empty());
}

TEST_F (Playing, AllNotesOffEndsAHeldChordUnlessAKeyIsDownElsewhere)
{
    setParameter (processor, "hold", 1.0f);
    driver.noteOn (0, 67, 100, 2);
    driver.noteOn (10, 60, 100, 1);
    driver.render (64);

    // The current root, 60, is on channel 1. Its loss passes the chord to key 67 on channel 2;
    // once that channel is cleared too, no key is left and the chord ends although hold is on.
    driver.controller (64, 123, 0, 1);
    driver.render (64);
    EXPECT_EQ (root(), 67) << "the chord moves to the key still down on channel 2";
    EXPECT_EQ (ProcessorProbe::rootChannel (processor), 2);

    driver.controller (128, 123, 0, 2);
    driver.render (64);
    EXPECT_EQ (root(), -1);
    EXPECT_TRUE (held().empty());
}

TEST_F (Playing, AllSoundOffCutsEveryVoiceAndTailAtOnce)
{
    driver.noteOn (0, 60);
    // 4800 samples are 0.1 seconds, longer than the default attack of 0.035, so the voices are at
    // full level and the effects have been fed.
    driver.render (4800);

    driver.controller (4800, 120, 0, 1);
    const auto audio = driver.render (64);

    for (const auto& voice : ProcessorProbe::synth (processor).voices)
        EXPECT_FALSE (voice.active);
    // Exact silence is required, so neither a release phase nor the delay and reverb tails may run
    // on.
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
}

TEST_F (Playing, MalformedMessagesAreIgnored)
{
    // The first message lacks its velocity byte. The second has 0x80 as its note, outside the data
    // range of 0 to 127.
    const juce::uint8 shortNote[] = { 0x90, 60 };
    const juce::uint8 badData[] = { 0x90, 0x80, 100 };
    driver.addEvent (0, juce::MidiMessage (shortNote, 2));
    driver.addEvent (0, juce::MidiMessage (badData, 3));
    // These two are well formed but must not start a chord either.
    driver.addEvent (0, juce::MidiMessage::pitchWheel (1, 9000));
    driver.addEvent (0, juce::MidiMessage::programChange (1, 3));
    driver.render (64);

    EXPECT_EQ (root(), -1);
    EXPECT_TRUE (held().empty());
}
