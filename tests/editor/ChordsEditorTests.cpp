/*
 * Checks the window by feeding MIDI to the processor and looking at what the editor then shows,
 * with components found by type or name and painted text found by counting pixels of its colour.
 * Each test calls prepareToPlay first, then play() and wait() push blocks through processBlock.
 * Next tick() lets the editor pick up the new state, and only after that is a snapshot or a label
 * worth reading. Time passes only as blocks are processed, so lengths in bars follow from the
 * number of blocks.
 */
#include "ComponentTestSupport.h"
#include "editor/AdvancedPanel.h"
#include "editor/Knob.h"
#include "editor/NuvelEditor.h"
#include "editor/Style.h"
#include "editor/TakeStrip.h"
#include "editor/Widgets.h"
#include "instruments/ControllerPanel.h"
#include "plugins/NuvelChordsProcessor.h"

#include <gtest/gtest.h>

// Nuvel Chords' window: Nuvel's, with the keys it sends where Nuvel has its sound section, and
// no level meter or engine choice, as it makes no sound. The pictures go to build/test-output.

using namespace componentTests;
using nuvel::editor::deepColour;
using nuvel::editor::inkColour;
using nuvel::editor::limeColour;
using nuvel::editor::mutedColour;

namespace
{
class ChordsEditorTest : public ::testing::Test
{
protected:
    void SetUp() override { editor->setVisible (true); }

    juce::Component& canvas() { return *findFirst<nuvel::editor::Canvas> (*editor); }
    // Calls the timer's callback directly, so a test need not run the message loop. Without it
    // after play() or wait(), a snapshot would show the state before them.
    void tick() { editor->timerCallback(); }

    // Takes one block of time as well: the message sits at sample 0 and 512 samples follow, which
    // counts towards a take's length.
    void play (const juce::MidiMessage& message)
    {
        juce::AudioBuffer<float> noAudio (0, 512);
        juce::MidiBuffer midi;
        midi.addEvent (message, 0);
        processor.processBlock (noAudio, midi);
    }

    /** Blocks of 512 samples with no MIDI. */
    void wait (int blocks)
    {
        juce::AudioBuffer<float> noAudio (0, 512);
        juce::MidiBuffer none;
        for (int block = 0; block < blocks; ++block)
            processor.processBlock (noAudio, none);
    }

    // The window opens at 100 % whatever the screen the tests run on.
    StandInScreen screen { { 0, 0, 1920, 1080 } };
    NuvelChordsProcessor processor;
    // Declared after the screen and the processor: it is built when both exist, and destroyed
    // before the processor it refers to.
    std::unique_ptr<NuvelEditor> editor = std::make_unique<NuvelEditor> (processor, processor.keysOut);
};

// Pixels of the window at 100 %, so a change of layout or zoom needs these moved too. The text's
// area lies inside the card's.
const juce::Rectangle<int> keysOutArea { 725, 121, 367, 416 };
const juce::Rectangle<int> keysOutText { 742, 168, 333, 112 };
const juce::Rectangle<int> meterRow { 426, 374, 262, 6 };
} // namespace

TEST_F (ChordsEditorTest, HasTheChordControlsAndNoSoundControls)
{
    processor.prepareToPlay (48000.0, 512);

    EXPECT_EQ (findFirst<nuvel::editor::Knob> (*editor), nullptr) << "no sound knobs";
    EXPECT_EQ (findNamed (*editor, "engine VELVET"), nullptr) << "no engine choice";
    EXPECT_NE (findNamed (*editor, "mode CHORD"), nullptr);
    EXPECT_NE (findNamed (*editor, "Pad 1 MAJ"), nullptr);
    EXPECT_EQ (named (canvas(), "voiceLead").getBounds(), juce::Rectangle<int> (426, 434, 261, 33)) << "in the engine's place";

    click (named<juce::Button> (canvas(), "DETAILS  +"));
    auto* details = findFirst<nuvel::editor::AdvancedPanel> (*editor);
    // The panel is looked up only after the click that opens it, and the test stops here rather
    // than dereference null below.
    ASSERT_NE (details, nullptr);
    EXPECT_NE (findNamed (*details, "STRUM TIME"), nullptr);
    EXPECT_EQ (findNamed (*details, "BASS LEVEL"), nullptr);

    // Its knobs would move sound parameters it does not have: the Knobs tab stays shut.
    click (named<juce::Button> (canvas(), "MIDI"));
    auto* setup = findFirst<instruments::ui::ControllerPanel> (*editor);
    ASSERT_NE (setup, nullptr);
    EXPECT_FALSE (named<juce::Button> (*setup, "Knobs").isEnabled());
    // Shows that the Knobs tab alone is shut, not the whole panel.
    EXPECT_TRUE (named<juce::Button> (*setup, "Actions").isEnabled());
}

TEST_F (ChordsEditorTest, SnapshotsShowTheChordAndTheKeysItSends)
{
    processor.prepareToPlay (48000.0, 512);
    tick();
    const auto idle = snapshot (*editor, "chords-editor-idle.png");
    EXPECT_EQ (countNear (idle, meterRow, limeColour, 60), 0) << "no level meter";
    EXPECT_GT (countNear (idle, keysOutText, mutedColour, 40), 50) << "no notes sounding";
    EXPECT_EQ (countNear (idle, keysOutText, inkColour, 40), 0);
    EXPECT_FALSE (near (idle.getPixelAt (635, 147), limeColour, 40)) << "dim status dot";

    // The cast picks the overload with a velocity from 0 to 127, not the one with a float from 0
    // to 1.
    play (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100));
    tick();
    const auto live = snapshot (*editor, "chords-editor-live.png");
    EXPECT_TRUE (near (live.getPixelAt (635, 147), limeColour, 2)) << "bright status dot";
    EXPECT_GT (countNear (live, { 426, 185, 261, 111 }, limeColour, 30), 300) << "the chord's name";
    EXPECT_GT (countNear (live, keysOutText, inkColour, 40), 300) << "the keys sent";
    EXPECT_EQ (countNear (live, meterRow, limeColour, 60), 0) << "still no level meter";

    // Controller 123 is MIDI's All Notes Off, so the chord must end although D never gets a note
    // off.
    play (juce::MidiMessage::controllerEvent (1, 123, 0));
    tick();
    EXPECT_EQ (countNear (snapshot (*editor), keysOutText, inkColour, 40), 0) << "the keys go out with the notes";
}

TEST_F (ChordsEditorTest, SnapshotWithATakeInTheMidiOutCard)
{
    processor.prepareToPlay (48000.0, 512);
    auto* strip = findFirst<nuvel::editor::TakeStrip> (canvas());
    ASSERT_NE (strip, nullptr);
    // Converted to the window's coordinates, which the areas above and the snapshot's pixels use.
    const auto stripArea = inWindow (*editor, *strip);
    EXPECT_TRUE (keysOutArea.contains (stripArea)) << "in the MIDI out card";
    EXPECT_GE (stripArea.getY(), keysOutText.getBottom());

    // Nearly a bar each of D, B and G at 120 BPM (a bar is 187.5 blocks of 512 samples), the last
    // one held: three bars.
    const int roots[] { 62, 59, 67 };
    // The first two rounds take 1 + 170 + 1 + 15 = 187 blocks and the last, with no note off, 186.
    // That makes 560 blocks, or 2.99 bars, which the label gives as 3.
    for (int chord = 0; chord < 3; ++chord)
    {
        play (juce::MidiMessage::noteOn (1, roots[chord], (juce::uint8) 100));
        wait (170);
        if (chord < 2)
            play (juce::MidiMessage::noteOff (1, roots[chord]));
        wait (15);
    }
    tick();

    const auto image = snapshot (*editor, "chords-editor-take.png");
    const auto roll = inWindow (*editor, *findFirst<nuvel::editor::ClipRoll> (*strip));
    EXPECT_GT (countNear (image, roll, deepColour, 10), 300) << "the chord notes";
    // Trimming all but 16 pixels from the top leaves the roll's lowest strip, where the bass has a
    // colour of its own.
    EXPECT_GT (countNear (image, roll.withTrimmedTop (roll.getHeight() - 16), mutedColour, 10), 150) << "the bass apart";
    EXPECT_EQ (named<juce::ComboBox> (*strip, "Takes").getText(),
               juce::Time (processor.keptTakes().takes()[0].beganAt).formatted ("%H:%M") + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 3 bars")));
    EXPECT_GT (countNear (image, keysOutText, inkColour, 40), 300) << "the keys sent, still";
    EXPECT_TRUE (near (image.getPixelAt (635, 147), limeColour, 2)) << "the last chord still sounds";
}

TEST_F (ChordsEditorTest, TakeMenuShowsTheLabelOfALongTakeOnOneLine)
{
    processor.prepareToPlay (48000.0, 512);

    // One chord held for 74 and a half bars at 120 BPM (a bar is 187.5 blocks of 512 samples).
    play (juce::MidiMessage::noteOn (1, 65, (juce::uint8) 100));
    // With the note on's own block the chord lasts 13970 blocks, and 13970 / 187.5 is about 74.5
    // bars, which the label gives as 75.
    wait (13969);
    play (juce::MidiMessage::noteOff (1, 65));
    wait (10);
    tick();

    auto& menu = named<juce::ComboBox> (canvas(), "Takes");
    EXPECT_EQ (menu.getText(), juce::Time (processor.keptTakes().takes()[0].beganAt).formatted ("%H:%M")
                                   + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 75 bars")));
    EXPECT_TRUE (showsWholeOnOneLine (menu, inkColour));
    ASSERT_NO_FATAL_FAILURE (snapshot (*editor, "chords-editor-long-take.png"));

    // The longest label a take can have: one from another day, of a thousand bars less one.
    menu.setText (juce::String (juce::CharPointer_UTF8 ("31 Dec 23:59 \xc2\xb7 999 bars")), juce::dontSendNotification);
    // The text was set without a notification, so no listener takes it for a choice of take.
    EXPECT_TRUE (showsWholeOnOneLine (menu, inkColour));
}
